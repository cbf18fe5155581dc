#include "windowfinder.h"

WindowFinder* systemWindowFinder();

namespace {
WindowFinder* g_override = nullptr;
}

WindowFinder::~WindowFinder() = default;

WindowFinder* WindowFinder::instance()
{
    return g_override ? g_override : systemWindowFinder();
}

void WindowFinder::setInstance(WindowFinder* impl)
{
    g_override = impl;
}

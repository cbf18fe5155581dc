#pragma once

// Reading the client's screens from a test: widgets by the name their form gave them, and
// the toasts open over a screen. Header-only, for tests that link the screens (zqcore):
// it uses the forms' own lookup and the toast class.
//
// Screens hand most of their widgets a style role as object name; the name from the form
// stays readable as the property "formName" (SignInForm::setRole), and
// SignInForm::findFormWidget finds by it (null when there is none).

#include "signinform.h"
#include "snackbar.h"

#include <QStringList>
#include <QWidget>

// The widget of type T (a pointer type) below root that its form named formName. Ends the
// test with the name when there is none: the form changed, and no case can go on.
template <typename T> T formWidget(const QWidget* root, const char* formName)
{
    T w = SignInForm::findFormWidget<T>(root, formName);
    if (!w)
        qFatal("no form widget %s", formName);
    return w;
}

enum class ToastScope { All, Visible };

// Texts of the toasts below screen (empty for none): all that still exist, or only the
// ones shown now.
inline QStringList toastTexts(const QWidget* screen, ToastScope scope = ToastScope::All)
{
    QStringList out;
    if (!screen)
        return out;
    const auto toasts = screen->findChildren<Snackbar*>();
    for (const Snackbar* t : toasts) {
        if (scope == ToastScope::All || t->isVisible())
            out << t->text();
    }
    return out;
}

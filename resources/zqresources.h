#pragma once

// Registers the compiled-in style sheet and pictures. Safe to call more than once; every
// layer that reads ":/..." paths calls it before the first read.
void initZqResources();

#pragma once

class QWidget;

// Keeps a top-level window of the meeting engine usable while the client shows an
// application-modal screen (the join dialog, the home screen, ...). Qt blocks input to
// every other window while an application-modal window is open; a window marked here
// (and every window parented to it: the engine's prompts and message boxes) is blocked
// only by application-modal windows of its own, so the waiting room can be left and the
// screen-cast view closed whatever the client shows.
//
// The engine calls it once for each of its top-level windows, before the window is first
// shown (a window already on view takes it when the next modal window opens or closes).
void exemptFromApplicationModality(QWidget* topLevel);

// Whether topLevel was marked.
bool isExemptFromApplicationModality(const QWidget* topLevel);

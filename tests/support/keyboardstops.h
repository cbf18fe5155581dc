#pragma once

// Walking a shown screen by keyboard, as a person without a mouse does: where the focus
// is, the stops Tab visits, and what a button looks like once Tab has reached it.
//
// A stop is named as the form named the widget (its "formName" property; its object name
// where the screen gave it none); a label's focused link adds the link's text
// ("lblRight:《隐私政策》").

#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWidget>

// Where the keyboard focus is on screen; empty when the focus is elsewhere.
QString focusedStop(const QWidget* screen);

// The stops Tab (Shift+Tab) visits from first, given the focus as Tab gives it, until the
// focus is back on first. The screen is made the active window, as a person typing into it
// has it.
QStringList tabRound(QWidget* screen, QWidget* first, bool backward = false);

// The round Shift+Tab makes from the same first stop as the Tab round forward.
QStringList reversedRound(const QStringList& forward);

// Tabs from first until stop has the focus; false (and the stops in the log) when it never has.
bool tabTo(QWidget* screen, QWidget* first, const QString& stop);

// Whether Tab visited the stops expected; if not, the test log shows both in full.
bool sameStops(const QStringList& visited, const QStringList& expected);

// What is wrong with a button's picture with the focus (focused) against the same button
// without it (plain): a focus mark changes at least a ring of pixels around the button;
// keepsFill: a filled button keeps its fill inside the ring. Empty when nothing is wrong.
QString focusMarkFault(const QImage& plain, const QImage& focused, bool keepsFill);

// Documents the program hands to the desktop to open (the agreements), caught instead of
// opened while an instance lives.
class OpenedDocuments : public QObject {
    Q_OBJECT
public:
    OpenedDocuments();
    ~OpenedDocuments() override;
    QStringList names;
public slots:
    void open(const QUrl& url);
};

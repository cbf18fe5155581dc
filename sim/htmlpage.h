#pragma once

#include <QString>

// The small pages the simulator shows a browser or a "phone" (QR pages, guide, notes).
class HtmlPage {
public:
    static QString escape(const QString& text);
    // A complete UTF-8 page; body is HTML already escaped by the caller.
    static std::string render(const QString& title, const QString& body);
};

#include "htmlpage.h"

#include <string>

QString HtmlPage::escape(const QString& text)
{
    return text.toHtmlEscaped();
}

std::string HtmlPage::render(const QString& title, const QString& body)
{
    const QString page =
        QStringLiteral(
            "<!DOCTYPE html>\n<html lang=\"zh-CN\"><head><meta charset=\"utf-8\">"
            "<meta name=\"viewport\" content=\"width=device-width\"><title>%1</title>"
            "<style>body{font-family:sans-serif;max-width:40em;margin:2em auto;padding:0 1em;color:#333}"
            "h1{font-size:1.4em;color:#006FFF}</style></head>\n<body><h1>%1</h1>\n%2\n</body></html>\n")
            .arg(escape(title), body);
    return page.toStdString();
}

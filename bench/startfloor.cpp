// The floor for the start-up benchmark: the least a Qt 5 Widgets program must do to show
// a window like the client's start screen. A 395 x 687 frameless, translucent dialog with
// the application style sheet and pictures linked in the same way (the static resource
// library), the same font with its Chinese stand-ins, and the start screen's visible texts
// under their style roles, so that the same fonts and pictures get loaded. No settings, no
// network, no meeting SDK, and no GL integration, as the client has none either.

#include "zqresources.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFont>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <utility>

int main(int argc, char* argv[])
{
    // As the client does for itself: no GL integration unless the user asks for one.
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
    QApplication app(argc, argv);
    initZqResources();
    QFile sheet(QStringLiteral(":/qss/style/style.qss"));
    if (sheet.open(QIODevice::ReadOnly))
        app.setStyleSheet(QString::fromUtf8(sheet.readAll()));
    QFont::insertSubstitutions(QStringLiteral("Microsoft YaHei"),
                               {QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
                                QStringLiteral("Source Han Sans SC"), QStringLiteral("Droid Sans Fallback")});
    QApplication::setFont(QFont(QStringLiteral("Microsoft YaHei")));

    QDialog dialog;
    dialog.setAttribute(Qt::WA_TranslucentBackground);
    dialog.setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint);
    dialog.setWindowTitle(QStringLiteral("澄屿云会议"));
    dialog.resize(395, 687);

    auto* background = new QWidget(&dialog);
    background->setObjectName(QStringLiteral("backgroundWidget"));
    background->setGeometry(10, 10, 375, 667);
    auto addLabel = [background](const char* role, const QString& text, const QRect& geometry) {
        auto* label = new QLabel(text, background);
        label->setObjectName(QString::fromLatin1(role));
        label->setAlignment(Qt::AlignCenter);
        label->setGeometry(geometry);
        return label;
    };
    for (const auto& [icon, x] : {std::pair<const char*, int>{":/image/images/minimize.png", 309},
                                  std::pair<const char*, int>{":/image/images/close.png", 342}}) {
        auto* button = new QPushButton(background);
        button->setObjectName(QStringLiteral("titlePushButton"));
        button->setIcon(QIcon(QString::fromLatin1(icon)));
        button->setIconSize(QSize(12, 12));
        button->setGeometry(x, 0, 33, 33);
    }
    addLabel("largeLogoQLabel", QString(), QRect(0, 135, 375, 75));
    QLabel* name = addLabel("hugeQLabel", QStringLiteral("澄屿云会议"), QRect(0, 228, 375, 36));
    QFont nameFont(QStringLiteral("Microsoft YaHei"));
    nameFont.setPixelSize(26);
    name->setFont(nameFont);
    addLabel("tipQLabel", QStringLiteral("V1.0.0"), QRect(0, 297, 375, 20));
    addLabel("tipQLabel", QStringLiteral("澄屿-专注探索合规科技新技术"), QRect(0, 615, 375, 20));
    auto* join = new QPushButton(QStringLiteral("加入会议"), background);
    join->setObjectName(QStringLiteral("defaultQPushButton"));
    join->setGeometry(28, 373, 319, 42);
    auto* login = new QPushButton(QStringLiteral("澄屿账号登录"), background);
    login->setObjectName(QStringLiteral("normalQPushButton"));
    login->setGeometry(28, 435, 319, 42);

    dialog.show();
    return app.exec();
}

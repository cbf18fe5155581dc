#include "screencastview.h"

#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QVBoxLayout>

ScreenCastView::ScreenCastView(const QString& appName) : QWidget(nullptr)
{
    setObjectName("wtScreenCastView");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("%1 - 无线投屏").arg(appName.isEmpty() ? QStringLiteral("会议") : appName));
    resize(360, 240);
    auto* layout = new QVBoxLayout(this);
    auto* hint = new QLabel(QStringLiteral("在会议室设备上输入投屏码"));
    hint->setObjectName("lblCastHint");
    auto* code = new QLabel(QString::number(QRandomGenerator::global()->bounded(100000, 1000000)));
    code->setObjectName("lblCastCode");
    code->setAlignment(Qt::AlignCenter);
    QFont font = code->font();
    font.setPointSize(font.pointSize() * 3);
    code->setFont(font);
    auto* close = new QPushButton(QStringLiteral("关闭"));
    close->setObjectName("pBtnCastClose");
    layout->addWidget(hint);
    layout->addWidget(code, 1);
    layout->addWidget(close, 0, Qt::AlignRight);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
}

/*
 * Shows a short message in a frameless, translucent dialog clipped to a rounded rectangle and
 * painted light blue. AbreForm builds a dialog on the stack, places it near the bottom of the main
 * window and runs it modally. showEvent sets a wait cursor and animates the geometry from a 1x1
 * rectangle up to full size. When the animation ends, a one-second timer accepts the dialog. done
 * restores the cursor, and m_cursorSet pairs each set with exactly one restore.
 */
#include "client/app/tformmensagem.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QRegion>
#include <QTimer>

namespace {
constexpr int kWidth = 400;
constexpr int kHeight = 40;
constexpr int kGrowMs = 1000;
constexpr int kStayMs = 1000;

// The polygon region has hard edges, so the mask clips whatever the antialiased paint spills
// outside it. Radius 20 matches paintEvent, so the mask and the painted shape coincide.
QRegion roundedRegion(const QRect &r)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(r), 20, 20);
    return QRegion(path.toFillPolygon().toPolygon());
}
} // namespace

TFormMensagem::TFormMensagem(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_frMensagem(new QLabel(this))
{
    setObjectName(QStringLiteral("FormMensagem"));
    setAttribute(Qt::WA_TranslucentBackground);
    resize(kWidth, kHeight);
    m_frMensagem->setObjectName(QStringLiteral("frMensagem"));
    m_frMensagem->setGeometry(0, 8, kWidth, 19);
    m_frMensagem->setAlignment(Qt::AlignCenter);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(16);
    font.setBold(true);
    m_frMensagem->setFont(font);
    m_frMensagem->setStyleSheet(QStringLiteral("color: black; background: transparent;"));
    m_frMensagem->setText(QStringLiteral("Gravação realizada com sucesso."));
}

void TFormMensagem::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The grow animation changes the geometry on every frame, so the mask must follow each new
    // size.
    setMask(roundedRegion(rect()));
}

void TFormMensagem::AbreForm(const QVariant &pMensagem, QWidget *mainWindow)
{
    TFormMensagem toast(mainWindow);
    toast.m_frMensagem->setText(pMensagem.toString());
    if (mainWindow) {
        const QRect g = mainWindow->frameGeometry();
        // Example: a frame at left 100 and width 1000 gives x = 100 + (1000 - 400) / 2 + 150 =
        // 550, which is 150 pixels right of centred; y is 100 above the frame's bottom. Without a
        // main window, the dialog keeps its default position.
        toast.move(g.left() + (g.width() - kWidth) / 2 + 150, g.top() + g.height() - 100);
    }
    // exec blocks until the timer accepts, and the stack dialog is destroyed on return.
    toast.exec();
}

void TFormMensagem::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_cursorSet = true;
    // Grows from its centre, then stays one second.
    const QRect final = geometry();
    auto *grow = new QPropertyAnimation(this, "geometry", this);
    grow->setDuration(kGrowMs);
    // QRect(point, size) puts its top-left corner at the final centre, so the growth starts from
    // the middle.
    grow->setStartValue(QRect(final.center(), QSize(1, 1)));
    grow->setEndValue(final);
    connect(grow, &QPropertyAnimation::finished, this,
            [this] { QTimer::singleShot(kStayMs, this, &QDialog::accept); });
    grow->start(QAbstractAnimation::DeleteWhenStopped);
}

void TFormMensagem::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(166, 202, 240));
    painter.drawRoundedRect(QRectF(rect()), 20, 20);
}

void TFormMensagem::done(int result)
{
    // Restores only a cursor this dialog set, so closing without a prior show leaves the override
    // stack untouched.
    if (m_cursorSet) {
        QApplication::restoreOverrideCursor();
        m_cursorSet = false;
    }
    QDialog::done(result);
}

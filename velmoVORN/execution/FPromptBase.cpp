/*
 * Lays out the shared prompt window in twips and turns Qt's show, activate, close and reject
 * events into the status calls of the derived class. Two flags carry the life cycle and are never
 * reset, so an instance that was unloaded cannot be loaded again.
 */
#include "velmoVORN/execution/FPromptBase.h"

#include "platform/windowing/Twips.h"
#include "platform/windowing/WindowCalls.h"
#include "velmoVORN/common/BitmapResources.h"
#include "velmoVORN/common/QtText.h"
#include "velmoVORN/common/RecordSupport.h"

#include <QCloseEvent>
#include <QEvent>
#include <QFont>
#include <QLabel>
#include <QPixmap>

using vorn::toQString;

FPromptBase::FPromptBase(const QString& objectName, std::u16string_view icon, QSize iconTwips, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(objectName);
    setModal(true);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFixedSize(windowing::twipsSize(kClientWidth, kClientHeight, this));

    m_margin = new QWidget(this);
    m_margin->setObjectName(QStringLiteral("pboLeftMargin"));
    m_margin->setAutoFillBackground(true);
    m_margin->setBackgroundRole(QPalette::Base);
    place(m_margin, 0, 0, kMarginWidth, kClientHeight);

    m_icon = new QLabel(m_margin);
    m_icon->setObjectName(QStringLiteral("imgMBoxIcon"));
    // The icon is a child of the margin strip, which starts at 0,0, so its position in the strip
    // equals its position in the window.
    m_icon->setGeometry(windowing::twipsRect(kIconLeft, kIconTop, iconTwips.width(), iconTwips.height(), this));
    m_icon->setScaledContents(true);
    m_icon->setPixmap(QPixmap::fromImage(BitmapResources::image(icon)));

    m_prompt = new QLabel(this);
    m_prompt->setObjectName(QStringLiteral("lblPrompt"));
    // Plain text keeps Qt from reading a message that contains angle brackets as rich text.
    m_prompt->setTextFormat(Qt::PlainText);
    m_prompt->setWordWrap(true);
    m_prompt->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_prompt->setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    place(m_prompt, kLabelLeft, kLabelTop, kLabelWidth, kLabelHeight);
}

void FPromptBase::place(QWidget* widget, int left, int top, int width, int height)
{
    widget->setGeometry(windowing::twipsRect(left, top, width, height, this));
}

QString FPromptBase::promptText() const
{
    return m_prompt->text();
}

void FPromptBase::setPromptText(std::u16string_view text)
{
    m_prompt->setText(toQString(text));
}

// The default text of a key, "3::&Yes" -> "&Yes": what a caption says before it is translated.
std::u16string_view FPromptBase::defaultText(std::u16string_view key) noexcept
{
    // In "3::&Yes" the separator is found at index 1, so the text starts at 3. A key without "::"
    // is returned whole. The result is a view into key and must not outlive its characters.
    const std::size_t separator = key.find(u"::");
    return separator == std::u16string_view::npos ? key : key.substr(separator + 2);
}

void FPromptBase::setTranslated(QWidget* widget, std::u16string_view key)
{
    const std::u16string text = testdata::languageText(key);
    if (text.empty()) return;
    // Other widgets are set through their Qt property "text", which buttons have; on a widget
    // without it the call would change nothing visible.
    if (auto* label = qobject_cast<QLabel*>(widget)) label->setText(toQString(text));
    else widget->setProperty("text", toQString(text));
}

void FPromptBase::setTranslatedTitle(std::u16string_view key)
{
    const std::u16string text = testdata::languageText(key);
    if (!text.empty()) setWindowTitle(toQString(text));
}

void FPromptBase::Load()
{
    if (m_loaded) return;
    // Set before the calls below, so that a handler which leads back to Load does not raise status
    // 1 twice.
    m_loaded = true;
    loaded();
    statusChanged(1);
}

void FPromptBase::Unload()
{
    // A window that was never loaded reports no 3. The flag is set before hide, so closing by
    // several routes still raises 3 once, and receivers find the window already hidden.
    if (!m_loaded || m_unloaded) return;
    m_unloaded = true;
    hide();
    statusChanged(3);
}

bool FPromptBase::event(QEvent* event)
{
    // Status 2 can come many times, once for each activation while the window is loaded and
    // visible. The SWP flags leave position, size and activation alone.
    if (event->type() == QEvent::WindowActivate && IsLoaded() && isVisible()) {
        SetWindowPos(windowing::handleOf(this), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        statusChanged(2);
    }
    return QDialog::event(event);
}

void FPromptBase::showEvent(QShowEvent* event)
{
    // Loading first puts the language texts in place before the window appears.
    Load();
    QDialog::showEvent(event);
}

void FPromptBase::closeEvent(QCloseEvent* event)
{
    Unload();
    QDialog::closeEvent(event);
}

void FPromptBase::reject()
{
    // Escape closes the window like its close button: unloaded, no answer given.
    Unload();
    QDialog::reject();
}

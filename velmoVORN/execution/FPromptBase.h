// What the two prompts share: a fixed-size modal window (5115 x 1995 twips) with a strip along its
// left edge (pboLeftMargin) holding an icon (imgMBoxIcon), the text (lblPrompt), and the life cycle
// that both report through their status events: loaded (1), activated (2), unloaded (3).
//
// Loading happens once, on the first text set or the first show: the language texts are set and
// the status 1 is raised. Activation makes the window topmost again and raises 2. Unloading
// happens once, after loading: the window is hidden (which ends a modal display) and 3 is raised;
// the derived destructors unload a window that is still loaded. The window is topmost from its
// creation, so that activation never has to change its flags while it is shown.
#pragma once

#include <QDialog>
#include <QSize>
#include <QString>

#include <string>
#include <string_view>

class QLabel;
class QWidget;

class FPromptBase : public QDialog {
    Q_OBJECT

public:
    // Client area and the places of the shared controls, in twips.
    static constexpr int kClientWidth = 5115;
    static constexpr int kClientHeight = 1995;
    static constexpr int kMarginWidth = 855;
    static constexpr int kIconLeft = 150;
    static constexpr int kIconTop = 120;
    static constexpr int kLabelLeft = 1080;
    static constexpr int kLabelTop = 120;
    static constexpr int kLabelWidth = 3855;
    static constexpr int kLabelHeight = 1455;
    static constexpr int kButtonTop = 1560;
    static constexpr int kButtonWidth = 1215;
    static constexpr int kButtonHeight = 375;

    void Load();
    void Unload();
    bool IsLoaded() const noexcept { return m_loaded && !m_unloaded; }

    QString promptText() const;

protected:
    // objectName the window's name; icon the resource name of its bitmap, iconTwips its size;
    // parent the owner window, or none.
    FPromptBase(const QString& objectName, std::u16string_view icon, QSize iconTwips, QWidget* parent);

    QLabel* promptLabel() const noexcept { return m_prompt; }
    void setPromptText(std::u16string_view text);
    // The default text of a language key ("3::&Yes" -> "&Yes"), the caption before translation.
    static std::u16string_view defaultText(std::u16string_view key) noexcept;
    // Sets what the language service answers for key; a text it cannot give stays as it is.
    static void setTranslated(QWidget* widget, std::u16string_view key);
    void setTranslatedTitle(std::u16string_view key);
    // Places a child at twips.
    void place(QWidget* widget, int left, int top, int width, int height);

    // The steps of the life cycle that differ.
    virtual void loaded() {}
    virtual void statusChanged(long status) = 0;

    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    QWidget* m_margin = nullptr;
    QLabel* m_icon = nullptr;
    QLabel* m_prompt = nullptr;
    bool m_loaded = false;
    bool m_unloaded = false;
};

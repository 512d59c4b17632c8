#pragma once

#include "app/bit_btn.h"
#include "app/cpp_web_browser.h"
#include "app/settings_store.h"
#include "app/status_bar.h"
#include "app/tnt_memo.h"
#include "swatch/raster.h"
#include "swatch/catalogue.h"
#include "swatch/renderers.h"

#include <QColor>
#include <QList>
#include <QWidget>

#include <cstdint>
#include <string>

class QColorDialog;
class QComboBox;
class QFrame;
class QLabel;
class QStackedWidget;
class QTabBar;
class QToolButton;

namespace rainquill {

// The main window: style list, gradient swatch and colour buttons on the left, the input and the
// command bar on the right, the preview and the three markups below, counters at the bottom.
// The window holds its state in its controls: the style in ComboBox1, the colours in the colour
// buttons, the gradient in the swatch shown by Image1, the texts in the memos.
class TRainquillForm : public QWidget
{
    Q_OBJECT
public:
    // Creates the controls, loads the settings and puts them into the window (first conversion
    // included). Throws RainquillError when a stored setting cannot be read.
    explicit TRainquillForm(QWidget* parent = nullptr);
    ~TRainquillForm() override;

    // The controls, named as on the form; each widget also carries its name as objectName.
    QColorDialog* ColorDialog1;
    QFrame* Panel2;
    QFrame* Panel1;
    QLabel* Image1;
    TBitBtn* BitBtn1;
    TBitBtn* BitBtn2;
    TBitBtn* BitBtn3;
    TBitBtn* BitBtn4;
    TBitBtn* BitBtn5;
    TBitBtn* BitBtn6;
    QComboBox* ComboBox1;
    QFrame* Panel4;
    QFrame* Panel5;
    TBitBtn* BitBtn11;
    TBitBtn* BitBtn12;
    TStatusBar* StatusBar1;
    QFrame* Panel3;
    TBitBtn* BitBtn13;
    QStackedWidget* Notebook1;
    QTabBar* TabSet1;
    TCppWebBrowser* CppWebBrowser1;
    QPlainTextEdit* Memo3;
    TBitBtn* BitBtn7;
    QWidget* Panel6;
    QToolButton* SpeedButton2;
    TTntMemo* TntMemo1;
    TTntMemo* TntMemo2;
    TTntMemo* TntMemo3;
    TTntMemo* TntMemo4;

    // Event handlers.
    void FormCreate(QObject* sender);
    void FormCloseQuery(QObject* sender, bool& canClose);
    void ComboBox1Change(QObject* sender);
    void BitBtn1Click(QObject* sender);
    void BitBtn1MouseDown(QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift,
                          int x, int y);
    void BitBtn11Click(QObject* sender);
    void BitBtn12Click(QObject* sender);
    void BitBtn13Click(QObject* sender);
    void SpeedButton2Click(QObject* sender);
    void TabSet1Change(QObject* sender, int newTab, bool& allowChange);
    void TntMemo1Change(QObject* sender);
    void TntMemo2Change(QObject* sender);
    void TntMemo3Change(QObject* sender);
    void TntMemo4Change(QObject* sender);

    // Paints the colour into the button's glyph; repaints and converts nothing.
    void SetColor(TBitBtn* button, Colour colour);
    // The swatch pixel for a character of the last conversion (column from 1, line from 0).
    Colour GetColor(std::int64_t column, std::int64_t line) const;
    static std::string ToHtmlColor(const std::string& text);

    // Repaint the swatch for one style, or for the selected one (nothing when none is selected).
    void PreviewStyle1(QObject* sender);
    void PreviewStyle15(QObject* sender);
    void PreviewStyle2(QObject* sender);
    void PreviewStyle25(QObject* sender);
    void PreviewStyle3(QObject* sender);
    void PreviewStyle4(QObject* sender);
    void PreviewStyle5(QObject* sender);
    void PreviewCurrentStyle(QObject* sender);

    // Builds the preview page on the background colour of BitBtn7 and hands it to the browser.
    void LoadPreviewPage(const std::string& previewBody);

    const Raster& swatch() const { return m_swatch; }
    TBitBtn* pickTarget() const { return PickTarget; }
    // The colour button of slot n (1 to 6).
    TBitBtn* slotButton(int slot) const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void createControls();
    void wireEvents();
    void startOwnCustomColours();
    void applyStoredSettings(const StoredSettings& stored);
    SlotColours slotColours() const;
    void paintSwatch(Renderer renderer);
    void showSwatch();
    void showCount(TTntMemo* memo, int panel);

    TBitBtn* PickTarget = nullptr;
    Raster m_swatch{kSwatchSide, kSwatchSide};
    std::int64_t m_lineCount = 0;
    std::int64_t m_longestLineLength = 0;
    QList<QColor> m_foundCustomColours;
};

} // namespace rainquill

#pragma once

#include "app/jobs/more_formats_controller.h"
#include "app/settings/settings_store.h"
#include "app/window/text_pane.h"

#include <QList>
#include <QWidget>

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace rainquill {

// The page of the "更多格式" tab: which target to write (the engine's targets offered in the
// window, by family: game chat, HTML5 spans, JSON runs or the user's own template), its
// formatting, plain spaces, a length limit for every line and for the whole text, and the text
// in a pane with its own counter. The choices are what the settings keep of the tab.
class MoreFormatsPanel : public QWidget
{
    Q_OBJECT
public:
    explicit MoreFormatsPanel(QWidget* parent = nullptr);

    // The choices as the controls hold them; the target always one of the chooser's.
    MoreFormatsSettings choices() const;
    // Puts stored choices into the controls without emitting choicesChanged(); an unknown target
    // gives the chooser's first.
    void setChoices(const MoreFormatsSettings& choices);
    // Shows a conversion's text, or why there is none.
    void showResult(const MoreFormatsResult& result);
    // While a long conversion runs, the page says so.
    void setBusy(bool busy);

    // The page's controls in the order Tab visits them.
    QList<QWidget*> focusOrder() const;

    QComboBox* targetList;
    QLineEdit* templateOpen;
    QLineEdit* templateClose;
    QLineEdit* templateLineEnd;
    std::array<QCheckBox*, kFormattingCount> formattingBoxes; // bold, italic, underline, strike
    QCheckBox* plainSpacesBox;
    QSpinBox* maxLineLengthBox;
    QSpinBox* maxLengthBox;
    QLabel* fitLine;
    QLabel* countLabel;
    TextPane* pane;

signals:
    // The user changed a choice.
    void choicesChanged();

private:
    void targetChosen();
    void showCount();
    QString problemText(const MoreFormatsProblem& problem) const;
    QString fitText(const MoreFormatsResult& result) const;
    int firstTargetIndex() const;

    QList<QWidget*> m_templateControls; // shown for the template target only
    QString m_resultLine;
    bool m_applying = false;
};

} // namespace rainquill

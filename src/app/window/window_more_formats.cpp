#include "app/window/main_window.h"

#include "app/window/exception_box.h"

namespace rainquill {

// The "更多格式" tab converts after the four main outputs, from the same source, and again on its
// own whenever one of its choices changes (also after the main outputs failed, when it rests); the
// choices are saved with the window's settings. Its conversions wait for its choices, which come
// with its panel.
void MainWindow::wireMoreFormats()
{
    connect(&m_conversions, &ConversionController::textsReady, &m_moreFormats,
            &MoreFormatsController::mainOutputsReady);
    connect(&m_conversions, &ConversionController::failed, &m_moreFormats,
            &MoreFormatsController::mainOutputsFailed);
    connect(&m_moreFormats, &MoreFormatsController::failed, this, &ShowException);
}

MoreFormatsPanel* MainWindow::moreFormatsPanel()
{
    if (!m_controls.moreFormatsPanel)
        makeMoreFormatsPanel();
    return m_controls.moreFormatsPanel;
}

void MainWindow::makeMoreFormatsPanel()
{
    MoreFormatsPanel* panel = m_controls.addMoreFormatsPanel();
    m_focusChain.insertAfter(m_controls.htmlPane, panel->focusOrder());
    connect(panel, &MoreFormatsPanel::choicesChanged, this, [this, panel] {
        m_settings.moreFormats = panel->choices();
        m_moreFormats.setChoices(m_settings.moreFormats);
    });
    connect(&m_moreFormats, &MoreFormatsController::resultReady, panel,
            &MoreFormatsPanel::showResult);
    connect(&m_moreFormats, &MoreFormatsController::busyChanged, panel, &MoreFormatsPanel::setBusy);
    applyMoreFormats();
}

// The stored choices stay as they were read until the user changes one, so that a store left at
// its defaults keeps no keys for the tab.
void MainWindow::applyMoreFormats()
{
    MoreFormatsPanel* panel = m_controls.moreFormatsPanel;
    panel->setChoices(m_settings.moreFormats);
    m_moreFormats.setChoices(panel->choices());
}

} // namespace rainquill

#include "app/main_window.h"

namespace rainquill {

// The "更多格式" tab converts after the designed texts, from the same source, and again on its
// own whenever one of its choices changes; the choices are saved with the window's settings.
void MainWindow::wireMoreFormats()
{
    MoreFormatsPanel* panel = m_controls.moreFormatsPanel;
    connect(&m_conversions, &ConversionController::textsReady, &m_moreFormats,
            &MoreFormatsController::designedTextsReady);
    connect(panel, &MoreFormatsPanel::choicesChanged, this, [this, panel] {
        m_settings.moreFormats = panel->choices();
        m_moreFormats.setChoices(m_settings.moreFormats);
    });
    connect(&m_moreFormats, &MoreFormatsController::resultReady, panel,
            &MoreFormatsPanel::showResult);
    connect(&m_moreFormats, &MoreFormatsController::busyChanged, panel, &MoreFormatsPanel::setBusy);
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

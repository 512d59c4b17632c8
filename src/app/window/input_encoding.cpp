#include "app/window/input_encoding.h"

#include "app/window/text_pane.h"
#include "markup/text_encoding.h"

#include <QActionGroup>
#include <QDir>
#include <QMenu>

namespace rainquill {

InputEncodingButton::InputEncodingButton(TextPane* input, QWidget* parent)
    : QToolButton(parent), m_input(input), m_menu(new QMenu(this))
{
    setObjectName(QStringLiteral("inputEncodingButton"));
    setAccessibleName(tr("原文文件的编码"));
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    setPopupMode(QToolButton::InstantPopup);
    setAutoRaise(true);
    // Tab reaches it last in the window, where it stands; Space opens its menu.
    setFocusPolicy(Qt::StrongFocus);
    m_menu->setObjectName(QStringLiteral("inputEncodingMenu"));
    setMenu(m_menu);
    hide();
    connect(input, &TextPane::fileTaken, this, &InputEncodingButton::fileTaken);
    connect(input, &QPlainTextEdit::textChanged, this, [this] {
        if (m_input->textLength() == 0)
            hide();
    });
}

void InputEncodingButton::fileTaken(const QString& path, const QString& encoding)
{
    m_path = path;
    m_encoding = encoding;
    m_readText = m_input->text();
    // The name alone: the status bar has room for it beside the counters in every language, and
    // the tooltip and the accessible name say what it is.
    setText(encoding);
    setToolTip(tr("“%1”读作 %2。文字不对时，可在这里选另一种编码重新读入。")
                   .arg(QDir::toNativeSeparators(path), encoding));
    fillMenu();
    show();
}

void InputEncodingButton::inputReplaced()
{
    setVisible(!m_path.isEmpty() && m_input->text() == m_readText);
}

void InputEncodingButton::fillMenu()
{
    m_menu->clear();
    auto* group = new QActionGroup(m_menu);
    QStringList names;
    for (std::string_view name : commonTextEncodings())
        names << QString::fromLatin1(name.data(), qsizetype(name.size()));
    // A byte order mark's encoding, such as UTF-32LE, is shown even when the list lacks it.
    if (!names.contains(m_encoding))
        names.prepend(m_encoding);
    for (const QString& name : names) {
        QAction* action = m_menu->addAction(name);
        action->setCheckable(true);
        action->setChecked(name == m_encoding);
        group->addAction(action);
        connect(action, &QAction::triggered, this, [this, name] { readAgainAs(name); });
    }
}

void InputEncodingButton::readAgainAs(const QString& encoding)
{
    if (m_path.isEmpty())
        return;
    // When the file is not taken, the mark stays on the encoding it was read in.
    if (!m_input->takeFile(m_path, encoding))
        fillMenu();
}

} // namespace rainquill

/*
 * Holds a dialog in which pasted or file-loaded text is read for gradient colour codes by a
 * background decoder. Each edit cancels the decoder, drops the kept result and disables Import,
 * then restarts a single-shot pause timer. When the timer fires the whole text goes to the
 * decoder, whose decoded or failed signal fills the findings line. Only a result that found colour
 * codes is kept, enables Import and is returned by imported().
 */
#include "app/window/import_dialog.h"

#include "app/settings/rainquill_error.h"
#include "app/window/exception_box.h"
#include "app/window/text_file.h"
#include "markup/output_targets.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace rainquill {

namespace {

constexpr int kDialogWidth = 520;
constexpr int kDialogHeight = 320;

} // namespace

QString ImportedFormatCaption(const ImportedText& imported)
{
    // findOutputTarget is given a view of UTF-8 bytes, so the QByteArray is held in a named local
    // that lives while the view is used.
    const QByteArray name = imported.format.toUtf8();
    const OutputTarget* target =
        findOutputTarget(std::string_view(name.constData(), std::size_t(name.size())));
    // An unknown format, or a target without a caption, is shown by the raw format name.
    if (!target || !target->caption)
        return imported.format;
    return QCoreApplication::translate(kTargetCaptionContext, target->caption);
}

QString ImportFindings(const ImportedText& imported)
{
    // Characters that look like colour codes but coloured almost nothing get their own message,
    // checked before the plain "none found" case.
    if (!imported.found() && imported.colourCodes > 0)
        return ImportDialog::tr(
            "这段文字不是渐变文字：像颜色代码的字符（如“R&D”里的“&D”）几乎没有给文字上色。");
    if (!imported.found())
        return ImportDialog::tr("没有找到颜色代码：这段文字不是渐变文字。");
    QString findings = ImportDialog::tr("格式：%1").arg(ImportedFormatCaption(imported));
    // A read that stopped early has still found codes; the note adds the line, column and reason.
    if (imported.status == DecodeStatus::Stopped)
        findings += QLatin1Char('\n') +
                    ImportDialog::tr("在第 %1 行第 %2 列停止读取（%3），只导入之前的部分。")
                        .arg(imported.stoppedLine)
                        .arg(imported.stoppedColumn)
                        .arg(imported.problem);
    return findings;
}

ImportDialog::ImportDialog(QWidget* parent, const QString& fallbackEncoding)
    : QDialog(parent), m_fallbackEncoding(fallbackEncoding)
{
    setObjectName(QStringLiteral("importDialog"));
    // A caption of its own: the history's name for the step reads as a step ("importing…").
    setWindowTitle(tr("渐变文字导入"));
    setAccessibleName(windowTitle());
    resize(kDialogWidth, kDialogHeight);

    auto* prompt = new QLabel(tr("粘贴渐变文字（BBCode、HTML、Minecraft 代码、MiniMessage 等），"
                                 "或从文件打开："),
                              this);
    prompt->setWordWrap(true);
    m_textBox = new QPlainTextEdit(this);
    m_textBox->setObjectName(QStringLiteral("importText"));
    m_textBox->setAccessibleName(tr("渐变文字"));
    m_textBox->setLineWrapMode(QPlainTextEdit::NoWrap);
    prompt->setBuddy(m_textBox);
    m_findings = new QLabel(this);
    m_findings->setObjectName(QStringLiteral("importFindings"));
    m_findings->setTextFormat(Qt::PlainText);
    m_findings->setWordWrap(true);
    m_findings->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);

    auto* buttons = new QDialogButtonBox(this);
    m_fileButton = new QPushButton(tr("打开文件…"), this);
    m_fileButton->setObjectName(QStringLiteral("importFileButton"));
    m_importButton = buttons->addButton(tr("导入"), QDialogButtonBox::AcceptRole);
    m_importButton->setObjectName(QStringLiteral("importButton"));
    // Stays disabled until a read finds colour codes.
    m_importButton->setEnabled(false);
    QPushButton* cancel = buttons->addButton(QDialogButtonBox::Cancel);
    cancel->setObjectName(QStringLiteral("importCancelButton"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_fileButton, &QPushButton::clicked, this, &ImportDialog::chooseFile);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addWidget(m_textBox, 1);
    layout->addWidget(m_findings);
    // The file button apart, at the left: it fills the box and closes nothing.
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addWidget(m_fileButton);
    buttonRow->addWidget(buttons, 1);
    layout->addLayout(buttonRow);

    // Restarted on every edit, so the read waits until typing has paused for kReadPauseMs.
    m_readPause.setSingleShot(true);
    m_readPause.setInterval(kReadPauseMs);
    connect(&m_readPause, &QTimer::timeout, this,
            [this] { m_decoder.decode(m_textBox->toPlainText()); });
    connect(m_textBox, &QPlainTextEdit::textChanged, this, &ImportDialog::textChanged);
    connect(&m_decoder, &GradientDecoder::decoded, this, &ImportDialog::showFindings);
    connect(&m_decoder, &GradientDecoder::failed, this, &ImportDialog::showProblem);
}

void ImportDialog::textChanged()
{
    // What was read of the text before no longer holds.
    m_decoder.cancel();
    // The kept result and the Import button are reset on every edit; only a later decoded signal
    // with colour codes sets them again.
    m_imported.reset();
    m_importButton->setEnabled(false);
    // An emptied box stops the pending read and blanks the findings instead of saying it is
    // reading.
    if (m_textBox->document()->isEmpty()) {
        m_readPause.stop();
        m_findings->clear();
        return;
    }
    m_findings->setText(tr("正在读取…"));
    m_readPause.start();
}

void ImportDialog::showFindings(const std::shared_ptr<const ImportedText>& imported)
{
    m_findings->setText(ImportFindings(*imported));
    m_findings->setAccessibleName(m_findings->text());
    // Findings without colour codes are shown but not kept, so Import stays disabled.
    if (!imported->found())
        return;
    m_imported = imported;
    m_importButton->setEnabled(true);
}

void ImportDialog::showProblem(const QString& problem)
{
    // A failed read changes only the findings line; the kept result and the Import button stay as
    // the last edit left them.
    m_findings->setText(problem);
    m_findings->setAccessibleName(problem);
}

void ImportDialog::openFile(const QString& path)
{
    try {
        // A throw here skips the next two lines, so neither the remembered folder nor the box
        // changes.
        const TextFileText file = ReadTextFile(path, QString(), m_fallbackEncoding);
        m_lastFolder = QFileInfo(path).absolutePath();
        // This fires textChanged, which schedules the read as typing does.
        m_textBox->setPlainText(file.text);
    } catch (...) {
        // The box keeps what it had; no memory for a long file's text is said as a refusal is.
        showProblem(CurrentExceptionMessage());
    }
}

void ImportDialog::chooseFile()
{
    // Opens in the folder of the last file read without error; empty before the first.
    const QString path = QFileDialog::getOpenFileName(
        this, tr("打开渐变文字"), m_lastFolder,
        tr("文字文件 (*.txt *.htm *.html *.json)") + QStringLiteral(";;") + tr("所有文件 (*)"));
    if (!path.isEmpty())
        openFile(path);
}

} // namespace rainquill

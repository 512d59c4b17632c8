#pragma once

#include "app/jobs/gradient_import.h"

#include <QDialog>
#include <QTimer>

#include <memory>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace rainquill {

// The caption of the output target a gradient text was read as, in the interface's language.
QString ImportedFormatCaption(const ImportedText& imported);
// What the reading found, for the user: the format, and where and why it stopped when it did;
// or that the text holds no colour codes.
QString ImportFindings(const ImportedText& imported);

// "导入渐变文字…": a box to paste gradient text into, or to fill from a file, that says as the text
// comes which format it is in (or that it holds no colour codes) and imports it once the reading
// has found colour codes. The reading runs on another thread, so a long text holds nothing up.
class ImportDialog : public QDialog
{
    Q_OBJECT
public:
    // `fallbackEncoding`: what a file that is not UTF-8 is read as (TextPane's).
    explicit ImportDialog(QWidget* parent = nullptr, const QString& fallbackEncoding = QString());

    QPlainTextEdit* textBox() const { return m_textBox; }
    QLabel* findingsLine() const { return m_findings; }
    QPushButton* importButton() const { return m_importButton; }
    QPushButton* fileButton() const { return m_fileButton; }

    // The text of the file in the box; a file that cannot be read leaves the box as it was and the
    // findings line says why.
    void openFile(const QString& path);
    // What the box's text was read as, once read; null before, or when it holds no colour codes.
    std::shared_ptr<const ImportedText> imported() const { return m_imported; }

    // The pause in typing after which the box's text is read.
    static constexpr int kReadPauseMs = 150;

private:
    void textChanged();
    void showFindings(const std::shared_ptr<const ImportedText>& imported);
    void showProblem(const QString& problem);
    void chooseFile();

    QPlainTextEdit* m_textBox = nullptr;
    QLabel* m_findings = nullptr;
    QPushButton* m_fileButton = nullptr;
    QPushButton* m_importButton = nullptr;
    QString m_fallbackEncoding;
    QString m_lastFolder;
    QTimer m_readPause;
    std::shared_ptr<const ImportedText> m_imported;
    GradientDecoder m_decoder;
};

} // namespace rainquill

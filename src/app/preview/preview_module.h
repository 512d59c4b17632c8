#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace rainquill {

class PreviewBrowser;

// The preview browser is made by a module of its own (librainquill-preview.so), the one part of
// the program that links Qt WebEngine. The browser engine's libraries are large: loaded with the
// program they would hold the window back for most of a second; loaded with the module, once the
// window is on screen, the window shows first and the preview follows.

// Makes a preview browser in `parent`, loading the module the first time it is asked for. Null
// when the module cannot be loaded, and `problem` (if given) then says which file was tried and
// why it failed; a module that failed is not tried again.
PreviewBrowser* MakePreviewBrowser(QWidget* parent, QString* problem = nullptr);

// Where the module is looked for, in order: beside the program (as in the build tree), then in
// the program's folder of the library directory of the same installation, as CMake's install
// directories place it (bin/../lib/rainquill, bin/../lib64/rainquill on Fedora).
QStringList PreviewModuleCandidates();

// Loads the module from this file instead (tests and benchmarks, which are built elsewhere than
// the program); an empty name restores the search. The next browser asked for tries it afresh.
void SetPreviewModuleFile(const QString& file);

} // namespace rainquill

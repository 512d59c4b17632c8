#include "app/preview/preview_module.h"

#include "app/preview/preview_browser.h"
#include "app/preview/preview_log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QOpenGLContext>
#include <QPluginLoader>

QT_BEGIN_NAMESPACE
// Qt's own setter of QOpenGLContext::globalShareContext(), exported for the modules (Qt WebEngine
// among them) that make the shared context themselves.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
QT_END_NAMESPACE

namespace rainquill {

namespace {

struct ModuleState
{
    QString chosenFile; // from SetPreviewModuleFile
    bool tried = false;
    PreviewBrowserMaker* maker = nullptr;
    QString problem;
};

ModuleState& moduleState()
{
    static ModuleState instance;
    return instance;
}

// The browser engine draws in OpenGL contexts shared with the window's, through the global share
// context. Asked for before the application object exists (Qt::AA_ShareOpenGLContexts), Qt makes
// it as the application starts, loading the GL driver before the window can show: a third of a
// second under a software renderer. It is made here instead, as Qt would make it, just before
// the engine is loaded; with it in place, the engine does not complain that it is "initialized
// from a plugin", and the window's own contexts share with it once it draws with OpenGL.
void shareOpenGLContexts()
{
    if (QOpenGLContext::globalShareContext())
        return;
    auto* context = new QOpenGLContext;
    context->setFormat(QSurfaceFormat::defaultFormat());
    context->create();
    qt_gl_set_global_share_context(context);
    // Before the application object takes the windowing system down, after the engine is gone.
    qAddPostRoutine([] {
        QOpenGLContext* shared = QOpenGLContext::globalShareContext();
        qt_gl_set_global_share_context(nullptr);
        delete shared;
    });
}

// Loads the first candidate there is (or the last, for its loader to say that it is missing).
void loadModule(ModuleState& state)
{
    const QStringList candidates = PreviewModuleCandidates();
    QString file = candidates.last();
    for (const QString& candidate : candidates) {
        if (QFileInfo::exists(candidate)) {
            file = candidate;
            break;
        }
    }
    if (QFileInfo::exists(file))
        shareOpenGLContexts();
    QPluginLoader loader(file);
    QObject* instance = loader.instance();
    state.maker = qobject_cast<PreviewBrowserMaker*>(instance);
    if (!instance)
        state.problem = QDir::toNativeSeparators(file) + QStringLiteral(": ") + loader.errorString();
    else if (!state.maker)
        state.problem = QDir::toNativeSeparators(file) +
                        QStringLiteral(": no " RAINQUILL_PREVIEW_BROWSER_MAKER_IID " in it");
    if (state.maker)
        qCDebug(lcPreview) << "preview module loaded from" << file;
    else
        qCDebug(lcPreview) << "no preview module:" << state.problem;
}

} // namespace

PreviewBrowser* MakePreviewBrowser(QWidget* parent, QString* problem)
{
    ModuleState& state = moduleState();
    if (!state.tried) {
        state.tried = true;
        loadModule(state);
    }
    if (!state.maker) {
        if (problem)
            *problem = state.problem;
        return nullptr;
    }
    return state.maker->makePreviewBrowser(parent);
}

QStringList PreviewModuleCandidates()
{
    const QString chosen = moduleState().chosenFile;
    if (!chosen.isEmpty())
        return {chosen};
    const QString name = QStringLiteral(RAINQUILL_PREVIEW_MODULE_NAME);
    const QDir programFolder(QCoreApplication::applicationDirPath());
    return {programFolder.filePath(name),
            QDir::cleanPath(programFolder.filePath(
                QStringLiteral(RAINQUILL_PREVIEW_MODULE_FROM_PROGRAM "/") + name))};
}

void SetPreviewModuleFile(const QString& file)
{
    ModuleState& state = moduleState();
    state.chosenFile = file;
    state.tried = false;
    state.maker = nullptr;
    state.problem.clear();
}

} // namespace rainquill

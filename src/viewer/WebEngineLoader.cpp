#include "viewer/WebEngineLoader.h"

#include "install/InstallLayout.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QOpenGLContext>
#include <cstdio>

QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
Q_GUI_EXPORT QOpenGLContext* qt_gl_global_share_context();
QT_END_NAMESPACE

namespace cb {

namespace {

const char* const kModuleName = "libcuttlebox_web.so";

} // namespace

QString webEngineModulePath()
{
    QStringList folders = moduleFolders(QCoreApplication::applicationDirPath());
#ifdef CB_WEB_MODULE_DIR
    folders << QStringLiteral(CB_WEB_MODULE_DIR);
#endif
    for (const QString& folder : folders) {
        const QString path = QDir(folder).filePath(QString::fromLatin1(kModuleName));
        if (QFileInfo(path).isFile())
            return path;
    }
    return {};
}

MakeWebEngineView loadWebEngineModule()
{
    static MakeWebEngineView make = nullptr;
    static bool tried = false;
    if (tried)
        return make;
    tried = true;
    const QString path = webEngineModulePath();
    if (path.isEmpty())
        return nullptr;
    // The engine shares one OpenGL context with the program's windows. Made
    // here rather than at start, where it would load the GL driver (and its
    // compiler) into every session.
    if (!qt_gl_global_share_context()) {
        auto* context = new QOpenGLContext(qApp);
        context->create();
        qt_gl_set_global_share_context(context);
    }
    QLibrary module(path);
    make = reinterpret_cast<MakeWebEngineView>(module.resolve(kMakeWebEngineViewSymbol));
    if (!make)
        std::fprintf(stderr, "cuttlebox: the web browser cannot be loaded: %s\n", qPrintable(module.errorString()));
    return make;
}

} // namespace cb

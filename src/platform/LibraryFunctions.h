#pragma once
// Functions of a shared library opened when a feature first needs it instead
// of linked: the library and all it pulls in cost nothing at start.
#include <QLibrary>
#include <QString>

namespace cb {

class LibraryFunctions {
public:
    LibraryFunctions(const QString& name, int majorVersion) : m_library(name, majorVersion)
    {
        m_complete = m_library.load();
    }

    bool loaded() const { return m_library.isLoaded(); }
    QString errorString() const { return m_library.errorString(); }

    // Sets function to the library's symbol name (null when it is missing).
    template <typename Function>
    void get(Function& function, const char* name)
    {
        function = loaded() ? reinterpret_cast<Function>(m_library.resolve(name)) : nullptr;
        m_complete = m_complete && function != nullptr;
    }
    // Loaded, and every function asked for was found.
    bool complete() const { return m_complete; }

private:
    QLibrary m_library; // stays loaded when this goes
    bool m_complete = false;
};

} // namespace cb

#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace clgl::fuzz {

// One application object and one scratch folder for the whole run.
inline QTemporaryDir& scratch()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static QTemporaryDir dir;
    return dir;
}

// Writes the input to a file of the scratch folder and returns the folder.
inline QString withFile(const QString& fileName, const uint8_t* data, size_t size)
{
    const QString home = scratch().path();
    QFile f(QDir(home).filePath(fileName));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    return home;
}

// A broken promise of the code under test: stop so the fuzzer keeps the input.
inline void require(bool condition)
{
    if (!condition)
        __builtin_trap();
}

} // namespace clgl::fuzz

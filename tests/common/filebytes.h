#pragma once
// A file's bytes, whole, and its inode, for the tests that build and read program folders.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <sys/stat.h>

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Empty when it cannot be read.
inline QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// 0 when it does not exist: tells a file put back by rename from a copy of it.
inline ino_t inodeOf(const QString &path)
{
    struct stat st {};
    return ::stat(path.toLocal8Bit().constData(), &st) == 0 ? st.st_ino : 0;
}

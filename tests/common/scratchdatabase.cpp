/*
 * Opens the temporary folder, then the SQLite file inside it, then its one connection; a folder
 * that could not be made throws before anything is opened.
 */
#include "tests/common/scratchdatabase.h"

#include <stdexcept>

ScratchDatabase::ScratchDatabase()
{
    if (!m_dir.isValid())
        throw std::runtime_error("no temporary folder: " + m_dir.errorString().toStdString());
    m_database = srv::openSqlite(m_dir.filePath("scratch.db").toStdString());
    m_connection = m_database->connect();
}

#pragma once
// A database file of its own in a temporary folder, opened through the server's storage layer
// with one connection: for the tests of that layer, which need no server around it.
#include <QTemporaryDir>

#include "server/storage/database.h"
#include <memory>

class ScratchDatabase {
public:
    // Throws when the folder or the database cannot be made.
    ScratchDatabase();

    srv::Database &database() { return *m_database; }
    srv::Connection &connection() { return *m_connection; }

private:
    // In this order, so that the connection closes before the database and the folder goes last.
    QTemporaryDir m_dir;
    std::unique_ptr<srv::Database> m_database;
    std::unique_ptr<srv::Connection> m_connection;
};

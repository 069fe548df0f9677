#pragma once
// The Authorization values the HTTP tests send, encoded apart from the server's own code.
#include "protocol/account.h"
#include <QByteArray>
#include <string>

// The Basic authorization value for "user:password".
inline std::string basic(const std::string &userPassword)
{
    return "Basic " + QByteArray::fromStdString(userPassword).toBase64().toStdString();
}

// The server's own account.
inline const std::string GoodAccount =
    basic(std::string(proto::ServerUser) + ":" + std::string(proto::ServerPassword));

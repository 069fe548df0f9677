#pragma once
// The error that screens catch and show in TDM::MyMessage: it carries the user's message.
#include <QByteArray>
#include <QString>
#include <exception>

class KelvadroError : public std::exception {
public:
    explicit KelvadroError(QString message)
        : m_message(std::move(message)), m_utf8(m_message.toUtf8())
    {}
    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

#pragma once
// Small shared routines: the text cipher, e-mail and tax-number checks, a time-stamped file
// name, starting a program, a desktop launcher, opening a file, and the server updates.
#include <QString>

namespace FuncSIS_FERRAM {

// Mode "C" enciphers (a new start value each call); any other mode deciphers. A text that
// cannot be deciphered raises KelvadroError.
QString Criptografa(const QString &mode, const QString &text);

bool ValidaEmail(const QString &text);
// Separators (anything but letters and digits) are ignored. 14 characters left are checked as a
// CNPJ, anything else as a CPF. A blank field counts as valid; any other text without a number
// in it does not.
bool ValidaCPFCNPJ(const QString &text);
// 11 digits.
bool ValidaCPF(const QString &text);
// 12 digits or upper-case letters (the alphanumeric CNPJ), then 2 check digits; each character
// weighs its code minus that of '0'.
bool ValidaCNPJ(const QString &text);

// Waits half a second, then "hhmmss" + Sufixo (24-hour clock).
QString NomeArquivoHorario(const QString &Sufixo);
// Starts the program detached; its process id, or -1 when it does not start.
qint64 ExecutaPrograma(const QString &Caminho, int ModoExibicao);
// A launcher of the running program on the user's desktop, named Nome (extension replaced by
// ".desktop"). Failures are ignored.
void CriaAtalho(const QString &Nome);
// Opens the file with its default action (a program is started with Parametros). Silent.
void AbreArquivo(const QString &Arquivo, const QString &Parametros);

// "AtualizaServidor": anything but "OK" (and any failure) raises KelvadroError.
void AtualizaModuloServidor(QString &Resposta);
// "AtualizaDatabase": anything but "OK" is shown in a plain message and the call returns.
void AtualizaBancoDados(QString &Resposta);

} // namespace FuncSIS_FERRAM

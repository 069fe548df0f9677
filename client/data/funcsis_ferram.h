#pragma once
// Small shared routines: the text cipher, e-mail and tax-number checks, a time-stamped file
// name, starting a program, a desktop launcher, opening a file, and the server updates.
#include <QString>

namespace FuncSIS_FERRAM {

// Mode "C" enciphers (a new start value each call); any other mode deciphers. A text that
// cannot be deciphered raises KelvadroError.
QString Criptografa(const QString &Modo, const QString &Texto);

bool ValidaEmail(const QString &Texto);
// 14 digits are checked as a CNPJ, anything else as a CPF.
bool ValidaCPFCNPJ(const QString &Texto);
// A field with no digit at all counts as valid.
bool ValidaCPF(const QString &Texto);
bool ValidaCNPJ(const QString &Texto);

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

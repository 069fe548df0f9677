/*
 * Reads an NF-e XML file or byte array into an NfeInvoice: the invoice number, the issuer's
 * document and name, and each item's barcode, product, unit, quantity and unit value, with a total
 * rounded to four decimals. Leitor pulls tokens from a QXmlStreamReader that it feeds in 8 KB
 * pieces while tracking the open element path. It checks the root's name and namespace, descends
 * to infNFe, reads ide, emit and det and skips every other child. Each field's text is bounded by
 * the sizes of its Field entry, and each refusal, of file, XML or limits, is thrown as a
 * KelvadroError that starts with one fixed sentence.
 */
#include "client/movements/nfexml.h"

#include "client/data/kelvadroerror.h"
#include "client/data/messagesink.h"

#include <QBuffer>
#include <QFile>
#include <QXmlStreamReader>

#include <cmath>
#include <stdexcept>

namespace nfe {

namespace {

const QString Namespace = QStringLiteral("http://www.portalfiscal.inf.br/nfe");

// Every refusal is the same opening sentence, a carriage return, then the cause.
[[noreturn]] void falha(const QString &causa)
{
    throw KelvadroError(QStringLiteral("Não foi possível ler o arquivo XML da NF-e.\r") + causa);
}

// The file is given to the reader in pieces, so that a text, however long, is refused once it
// passes MaxTokenBytes instead of being held whole by the reader.
constexpr qint64 Pedaco = 8 * 1024;

// Keeps the device by reference, so the device must outlive it; le reads forward from wherever the
// reader stands, so it is called once per Leitor.
class Leitor {
public:
    explicit Leitor(QIODevice &arquivo) : m_arquivo(arquivo) {}

    NfeInvoice le()
    {
        // The first start element is the root; a file with none, or broken before it, is refused
        // through falhaXml.
        if (!proximoFilho())
            falhaXml(QStringLiteral("O arquivo não contém XML."));
        const auto raiz = m_x.name();
        // Three root names are accepted, and each only in the NF-e namespace.
        const bool nomeDeNfe = raiz == u"nfeProc" || raiz == u"NFe" || raiz == u"procNFe";
        if (!nomeDeNfe || m_x.namespaceUri() != Namespace)
            falha(causaDaRaiz(nomeDeNfe));
        // Under a wrapper root the NFe element is found at any depth, and procura leaves the
        // reader inside it.
        if (raiz != u"NFe" && !procura(u"NFe"))
            falhaXml(QStringLiteral("O arquivo não contém nenhuma NF-e."));
        if (!procura(u"infNFe"))
            falhaXml(QStringLiteral("A NF-e não contém o elemento infNFe."));
        NfeInvoice nota;
        // Only the children of infNFe are read: the loop stops at infNFe's end tag, and nothing
        // after it in the file is read.
        while (proximoFilho()) {
            const auto nome = m_x.name();
            if (nome == u"ide")
                leIde(nota);
            else if (nome == u"emit")
                leEmit(nota);
            else if (nome == u"det")
                leDet(nota);
            else
                pula();
        }
        // A loop ended by an XML error, including a file cut short, is refused here with the
        // reader's message, line and column.
        if (m_x.hasError())
            falhaXml(QString());
        // Only a missing number is refused; an invoice without any det element is returned with no
        // items.
        if (nota.numero.isEmpty())
            falha(QStringLiteral("A NF-e não informa o seu número (nNF)."));
        return nota;
    }

private:
    // A root in another namespace, or an NF-e's root in none, is told by its namespace: the
    // name alone may look right. Other XML is told by its root's name.
    QString causaDaRaiz(bool nomeDeNfe) const
    {
        const QStringView ns = m_x.namespaceUri();
        const QString raiz = kmessages::quoted(m_x.qualifiedName());
        // Root <html> in no namespace gives the short message; <NFe> in no namespace names the
        // expected namespace; any root in another namespace names both; an NF-e namespace root
        // with another name gives the short one.
        if (ns == Namespace || (ns.isEmpty() && !nomeDeNfe))
            return QStringLiteral("O arquivo não é uma NF-e (elemento raiz <%1>).").arg(raiz);
        if (ns.isEmpty())
            return QStringLiteral("O arquivo não é uma NF-e: o elemento raiz <%1> não está em "
                                  "nenhum espaço de nomes; o da NF-e é \"%2\".")
                .arg(raiz, Namespace);
        return QStringLiteral("O arquivo não é uma NF-e: o elemento raiz <%1> está no espaço de "
                              "nomes \"%2\"; o da NF-e é \"%3\".")
            .arg(raiz, kmessages::quoted(ns), Namespace);
    }

    [[noreturn]] void falhaXml(const QString &seNaoHouverErro)
    {
        if (m_x.hasError())
            falha(QStringLiteral("%1 (linha %2, coluna %3).")
                      .arg(kmessages::quoted(m_x.errorString()))
                      .arg(m_x.lineNumber())
                      .arg(m_x.columnNumber()));
        falha(seNaoHouverErro);
    }

    // The reader's next token, given more of the file while it needs it; the element path
    // follows, for the refusal of a piece too long.
    QXmlStreamReader::TokenType proximo()
    {
        // Reset on each call, so the limit applies to the bytes needed to produce one token.
        qint64 semToken = 0; // bytes given since the last token
        for (;;) {
            const auto t = m_x.readNext();
            if (t == QXmlStreamReader::StartElement)
                m_caminho.append(m_x.name().toString());
            else if (t == QXmlStreamReader::EndElement && !m_caminho.isEmpty())
                m_caminho.removeLast();
            // Only a premature end asks for more input; any other token, or a real XML error, goes
            // back to the caller.
            if (t != QXmlStreamReader::Invalid ||
                m_x.error() != QXmlStreamReader::PrematureEndOfDocumentError)
                return t;
            // Tested before each read, so at most one 8 KB piece beyond MaxTokenBytes is ever held
            // for a single token.
            if (semToken > MaxTokenBytes)
                trechoLongo();
            const QByteArray p = m_arquivo.read(Pedaco);
            // The token returned is Invalid with the premature-end error set; callers stop on
            // Invalid and le reports it.
            if (p.isEmpty())
                return t; // the end of the file (or a failed read) ends the document there
            semToken += p.size();
            m_x.addData(p);
        }
    }

    // As QXmlStreamReader's readNextStartElement and skipCurrentElement, through proximo().
    bool proximoFilho()
    {
        for (;;) {
            switch (proximo()) {
            case QXmlStreamReader::StartElement:
                return true;
            case QXmlStreamReader::EndElement:
            case QXmlStreamReader::EndDocument:
            // Invalid ends the walk like an end tag; the error stays on the reader for le to
            // report.
            case QXmlStreamReader::Invalid:
                return false;
            default:
                break;
            }
        }
    }

    void pula()
    {
        // Called just after a start element, it returns after the matching end tag, or early on an
        // error.
        for (int nivel = 1; nivel > 0;) {
            const auto t = proximo();
            if (t == QXmlStreamReader::Invalid)
                return;
            if (t == QXmlStreamReader::StartElement)
                ++nivel;
            else if (t == QXmlStreamReader::EndElement)
                --nivel;
        }
    }

    // Moves into the first element of that name below the current one.
    bool procura(QStringView nome)
    {
        // Depth first: each child is tested, then searched inside; a child without a match has
        // been read to its end tag by the inner call, so the loop continues with the next sibling.
        // On success the reader stands on the match's start tag.
        while (proximoFilho()) {
            if (m_x.name() == nome && m_x.namespaceUri() == Namespace)
                return true;
            if (!procura(nome))
                continue;
            return true;
        }
        return false;
    }

    [[noreturn]] void trechoLongo()
    {
        // While a field's text is read the refusal names that field; otherwise it names the
        // innermost open element.
        if (m_campo)
            excede(*m_campo);
        falha(QStringLiteral("O elemento <%1> tem um trecho de mais de %2 KB sem marcação; "
                             "nenhum campo do leiaute da NF-e é tão longo.")
                  .arg(kmessages::quoted(m_caminho.isEmpty() ? QString() : m_caminho.last()))
                  .arg(MaxTokenBytes / 1024));
    }

    [[noreturn]] void excede(const Field &f)
    {
        QString onde;
        switch (f.part) {
        case Part::Invoice:
            onde = QStringLiteral("da nota");
            break;
        case Part::Issuer:
            onde = QStringLiteral("do emitente");
            break;
        case Part::Item:
            onde = QStringLiteral("do item %1").arg(m_item);
            break;
        }
        const QString nome = QString::fromUtf16(f.name);
        // A negative decimals count marks a text field, bounded in characters; a number is bounded
        // in integer and decimal digits.
        if (f.decimals < 0)
            falha(QStringLiteral("O campo %1 %2 tem mais de %3 caracteres, o máximo do leiaute da "
                                 "NF-e.")
                      .arg(nome, onde)
                      .arg(f.size));
        falha(QStringLiteral("O campo %1 %2 tem mais de %3 dígitos inteiros ou de %4 decimais, o "
                             "máximo do leiaute da NF-e.")
                  .arg(nome, onde)
                  .arg(f.size)
                  .arg(f.decimals));
    }

    // The text of the current element, trimmed, refused as soon as it passes its field's size:
    // only that many characters are ever kept.
    QString texto(QStringView elemento)
    {
        const Field &f = field(elemento);
        // A number's text holds its sign and point besides its digits.
        const qsizetype limite = f.decimals < 0 ? f.size : f.size + f.decimals + 2;
        m_campo = &f;
        QString valor;
        bool cheio = false; // at the limit, only white space read beyond it
        for (int nivel = 1; nivel > 0;) {
            const auto t = proximo();
            if (t == QXmlStreamReader::Invalid)
                break;
            if (t == QXmlStreamReader::StartElement) {
                ++nivel;
            } else if (t == QXmlStreamReader::EndElement) {
                --nivel;
            } else if (nivel == 1 && (t == QXmlStreamReader::Characters ||
                                      t == QXmlStreamReader::EntityReference)) {
                const QStringView pedaco = m_x.text();
                if (cheio) {
                    if (!pedaco.trimmed().isEmpty())
                        excede(f);
                    continue;
                }
                // Leading space is stripped from the first piece only, so spaces between pieces
                // stay in the value.
                valor += valor.isEmpty() ? semEspacoInicial(pedaco) : pedaco;
                // White space past the limit is still the value's end, until more text comes.
                if (valor.size() > limite) {
                    // With a limit of 3, "abc  " is cut to "abc" and marked full; "abcd", or any
                    // later non-space text, is refused.
                    if (!QStringView(valor).sliced(limite).trimmed().isEmpty())
                        excede(f);
                    valor.truncate(limite);
                    cheio = true;
                }
            }
        }
        // Cleared so a later too-long stretch is blamed on its element, not on this field.
        m_campo = nullptr;
        return valor.trimmed();
    }

    static QStringView semEspacoInicial(QStringView s)
    {
        qsizetype i = 0;
        while (i < s.size() && s[i].isSpace())
            ++i;
        return s.sliced(i);
    }

    void leIde(NfeInvoice &nota)
    {
        while (proximoFilho()) {
            if (m_x.name() == u"nNF")
                nota.numero = texto(u"nNF");
            else
                pula();
        }
    }

    void leEmit(NfeInvoice &nota)
    {
        while (proximoFilho()) {
            const auto nome = m_x.name();
            // Either CNPJ or CPF fills the document; when both appear, the later one is kept.
            if (nome == u"CNPJ" || nome == u"CPF")
                nota.document = texto(nome.toString());
            else if (nome == u"xNome")
                nota.issuer = texto(u"xNome");
            else
                pula();
        }
    }

    double numero(QStringView elemento)
    {
        const QString t = texto(elemento);
        bool ok = false;
        // QString::toDouble reads the C locale's decimal point only.
        const double v = t.toDouble(&ok);
        // A non-number, an infinity or NaN is refused with the item's number.
        if (!ok || !std::isfinite(v))
            falha(QStringLiteral("Valor inválido em %1 do item %2: \"%3\".")
                      .arg(elemento)
                      .arg(m_item)
                      .arg(kmessages::quoted(t)));
        const Field &f = field(elemento);
        // The sign is dropped before counting: "-12.3456" has 2 integer and 4 decimal digits, so a
        // field of size 11 and 4 decimals accepts it, while "1.23456" is refused.
        QStringView digitos(t);
        if (digitos.startsWith(u'-') || digitos.startsWith(u'+'))
            digitos = digitos.sliced(1);
        const qsizetype ponto = digitos.indexOf(u'.');
        const qsizetype inteiros = ponto < 0 ? digitos.size() : ponto;
        const qsizetype decimais = ponto < 0 ? 0 : digitos.size() - ponto - 1;
        if (inteiros > f.size || decimais > f.decimals)
            excede(f);
        // The kept value is rounded to four decimals: 1.23456 becomes 1.2346.
        return round4(v);
    }

    void leDet(NfeInvoice &nota)
    {
        // Items are numbered from 1 as the count read so far plus one.
        m_item = int(nota.items.size()) + 1;
        // Refused at the first item too many, before the rest of a huge file is read.
        if (m_item > MaxItems)
            falha(QStringLiteral("A nota fiscal tem mais de %1 itens; o leiaute da NF-e numera os "
                                 "itens de 1 a %1.")
                      .arg(MaxItems));
        NfeItem item;
        bool temProd = false;
        while (proximoFilho()) {
            if (m_x.name() != u"prod") {
                pula();
                continue;
            }
            temProd = true;
            while (proximoFilho()) {
                const auto nome = m_x.name();
                if (nome == u"cEAN") {
                    const QString ean = texto(u"cEAN");
                    // "SEM GTIN", in any letter case, is stored as an empty barcode.
                    item.barcode = ean.compare(QStringLiteral("SEM GTIN"), Qt::CaseInsensitive) == 0
                                       ? QString()
                                       : ean;
                } else if (nome == u"xProd") {
                    item.product = texto(u"xProd");
                } else if (nome == u"uCom") {
                    item.unit = texto(u"uCom");
                } else if (nome == u"qCom") {
                    item.quantity = numero(u"qCom");
                } else if (nome == u"vUnCom") {
                    item.value = numero(u"vUnCom");
                } else {
                    pula();
                }
            }
        }
        // A det without prod is refused; a prod missing some children keeps the item's defaults
        // for them.
        if (!temProd)
            falha(QStringLiteral("O item %1 da NF-e não tem o elemento prod.").arg(m_item));
        // The total comes from the rounded quantity and value and is rounded again: 3 × 1.3333
        // gives 3.9999.
        item.total = round4(item.quantity * item.value);
        nota.items.append(item);
    }

    QIODevice &m_arquivo;
    QXmlStreamReader m_x;
    QStringList m_caminho;          // the elements open, outermost first
    const Field *m_campo = nullptr; // the field whose text is being read
    int m_item = 0;                 // the item being read, from 1
};

} // namespace

// A linear search of Fields; an unknown name throws std::invalid_argument, not KelvadroError, so
// it never reads as a file refusal.
const Field &field(QStringView name)
{
    for (const Field &f : Fields)
        if (name == f.name)
            return f;
    throw std::invalid_argument("not a field read from an NF-e");
}

double round4(double v)
{
    // std::round rounds halves away from zero, so 1.23456 becomes 1.2346 and -1.23456 becomes
    // -1.2346.
    return std::round(v * 10000.0) / 10000.0;
}

NfeInvoice readText(const QByteArray &xml)
{
    // The bytes go through a buffer so text and files share the same piecewise reading.
    QBuffer b;
    b.setData(xml);
    b.open(QIODevice::ReadOnly);
    return Leitor(b).le();
}

NfeInvoice readFile(const QString &arquivo)
{
    QFile f(arquivo);
    // A file that cannot be opened is refused with the file's own error text after the opening
    // sentence.
    if (!f.open(QIODevice::ReadOnly))
        falha(f.errorString());
    return Leitor(f).le();
}

} // namespace nfe

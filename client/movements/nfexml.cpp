#include "client/movements/nfexml.h"

#include "client/data/kelvadroerror.h"

#include <QFile>
#include <QXmlStreamReader>

#include <cmath>

namespace nfe {

namespace {

const QString Namespace = QStringLiteral("http://www.portalfiscal.inf.br/nfe");

[[noreturn]] void falha(const QString &causa)
{
    throw KelvadroError(QStringLiteral("Não foi possível ler o arquivo XML da NF-e.\r") + causa);
}

class Leitor {
public:
    explicit Leitor(QXmlStreamReader &x) : m_x(x) {}

    NfeInvoice le()
    {
        if (!m_x.readNextStartElement())
            falhaXml(QStringLiteral("O arquivo não contém XML."));
        const auto raiz = m_x.name();
        const bool nomeDeNfe = raiz == u"nfeProc" || raiz == u"NFe" || raiz == u"procNFe";
        if (!nomeDeNfe || m_x.namespaceUri() != Namespace)
            falha(causaDaRaiz(nomeDeNfe));
        if (raiz != u"NFe" && !procura(u"NFe"))
            falhaXml(QStringLiteral("O arquivo não contém nenhuma NF-e."));
        if (!procura(u"infNFe"))
            falhaXml(QStringLiteral("A NF-e não contém o elemento infNFe."));
        NfeInvoice nota;
        while (m_x.readNextStartElement()) {
            const auto nome = m_x.name();
            if (nome == u"ide")
                leIde(nota);
            else if (nome == u"emit")
                leEmit(nota);
            else if (nome == u"det")
                leDet(nota);
            else
                m_x.skipCurrentElement();
        }
        if (m_x.hasError())
            falhaXml(QString());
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
        if (ns == Namespace || (ns.isEmpty() && !nomeDeNfe))
            return QStringLiteral("O arquivo não é uma NF-e (elemento raiz <%1>).")
                .arg(m_x.qualifiedName());
        if (ns.isEmpty())
            return QStringLiteral("O arquivo não é uma NF-e: o elemento raiz <%1> não está em "
                                  "nenhum espaço de nomes; o da NF-e é \"%2\".")
                .arg(m_x.qualifiedName(), Namespace);
        return QStringLiteral("O arquivo não é uma NF-e: o elemento raiz <%1> está no espaço de "
                              "nomes \"%2\"; o da NF-e é \"%3\".")
            .arg(m_x.qualifiedName(), ns, Namespace);
    }

    [[noreturn]] void falhaXml(const QString &seNaoHouverErro)
    {
        if (m_x.hasError())
            falha(QStringLiteral("%1 (linha %2, coluna %3).")
                      .arg(m_x.errorString())
                      .arg(m_x.lineNumber())
                      .arg(m_x.columnNumber()));
        falha(seNaoHouverErro);
    }

    // Moves into the first element of that name below the current one.
    bool procura(QStringView nome)
    {
        while (m_x.readNextStartElement()) {
            if (m_x.name() == nome && m_x.namespaceUri() == Namespace)
                return true;
            if (!procura(nome))
                continue;
            return true;
        }
        return false;
    }

    QString texto() { return m_x.readElementText(QXmlStreamReader::SkipChildElements).trimmed(); }

    void leIde(NfeInvoice &nota)
    {
        while (m_x.readNextStartElement()) {
            if (m_x.name() == u"nNF")
                nota.numero = texto();
            else
                m_x.skipCurrentElement();
        }
    }

    void leEmit(NfeInvoice &nota)
    {
        while (m_x.readNextStartElement()) {
            const auto nome = m_x.name();
            if (nome == u"CNPJ" || nome == u"CPF")
                nota.document = texto();
            else if (nome == u"xNome")
                nota.issuer = texto();
            else
                m_x.skipCurrentElement();
        }
    }

    double numero(const QString &campo, int item)
    {
        const QString t = texto();
        bool ok = false;
        // QString::toDouble reads the C locale's decimal point only.
        const double v = t.toDouble(&ok);
        if (!ok || !std::isfinite(v))
            falha(QStringLiteral("Valor inválido em %1 do item %2: \"%3\".")
                      .arg(campo)
                      .arg(item)
                      .arg(t));
        return round4(v);
    }

    void leDet(NfeInvoice &nota)
    {
        const int n = int(nota.items.size()) + 1;
        // Refused at the first item too many, before the rest of a huge file is read.
        if (n > MaxItems)
            falha(QStringLiteral("A nota fiscal tem mais de %1 itens; o leiaute da NF-e numera os "
                                 "itens de 1 a %1.")
                      .arg(MaxItems));
        NfeItem item;
        bool temProd = false;
        while (m_x.readNextStartElement()) {
            if (m_x.name() != u"prod") {
                m_x.skipCurrentElement();
                continue;
            }
            temProd = true;
            while (m_x.readNextStartElement()) {
                const auto nome = m_x.name();
                if (nome == u"cEAN") {
                    const QString ean = texto();
                    item.barcode = ean.compare(QStringLiteral("SEM GTIN"), Qt::CaseInsensitive) == 0
                                       ? QString()
                                       : ean;
                } else if (nome == u"xProd") {
                    item.product = texto();
                } else if (nome == u"uCom") {
                    item.unit = texto();
                } else if (nome == u"qCom") {
                    item.quantity = numero(QStringLiteral("qCom"), n);
                } else if (nome == u"vUnCom") {
                    item.value = numero(QStringLiteral("vUnCom"), n);
                } else {
                    m_x.skipCurrentElement();
                }
            }
        }
        if (!temProd)
            falha(QStringLiteral("O item %1 da NF-e não tem o elemento prod.").arg(n));
        item.total = round4(item.quantity * item.value);
        nota.items.append(item);
    }

    QXmlStreamReader &m_x;
};

} // namespace

double round4(double v)
{
    return std::round(v * 10000.0) / 10000.0;
}

NfeInvoice readText(const QByteArray &xml)
{
    QXmlStreamReader x(xml);
    return Leitor(x).le();
}

NfeInvoice readFile(const QString &arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        falha(f.errorString());
    QXmlStreamReader x(&f);
    return Leitor(x).le();
}

} // namespace nfe

/*
 * Fixed-size modal dialog that shows the release history in a read-only memo with one close
 * button. The text comes from historyText(), which is static, so other code can take the history
 * without building the dialog. The memo keeps a fixed-width font, no wrapping and a permanent
 * vertical scroll bar. The table at the end of the text keeps its columns aligned only under those
 * settings.
 */
#include "client/settings/tformsis_ferr_histor.h"

#include "client/data/tdm.h"
#include "client/widgets/styles.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

TFormSIS_FERR_Histor::TFormSIS_FERR_Histor(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormSIS_FERR_Histor"));
    setWindowTitle(QStringLiteral("Histórico das Últimas Versões do Kelvadro"));
    // Title bar without system buttons: the dialog closes through Fechar or Escape.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // Fixed size: at 825 by 447 the longest text line fits without a horizontal scroll in most
    // cases, and the user cannot resize.
    setFixedSize(825, 447);
    DM->ModalBegin(); // the dimming overlay stands behind it
    auto *layout = new QVBoxLayout(this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    // The bar is always shown, so the text width does not shift when the content grows past one
    // screen.
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // No wrapping keeps each history line and each table row on one screen line; wider lines
    // scroll horizontally instead.
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont mono(QStringLiteral("Courier New"));
    // The monospace hint makes the fallback font fixed-width too when the named font is missing,
    // so the table columns still line up.
    mono.setStyleHint(QFont::Monospace);
    mono.setPixelSize(13);
    Memo1->setFont(mono);
    // Colours and frame come from the shared kstyles area setting rather than from this dialog.
    kstyles::setArea(Memo1, kstyles::Area::BlueMemo);
    Memo1->setPlainText(historyText());
    layout->addWidget(Memo1, 1);
    auto *bar = new QHBoxLayout;
    BotaoFechar = new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton),
                                  QStringLiteral("Fechar"), this);
    BotaoFechar->setObjectName(QStringLiteral("BotaoFechar"));
    // Auto-default off means Enter does not close the dialog.
    BotaoFechar->setAutoDefault(false);
    // The only button rejects; the dialog returns no result worth checking.
    connect(BotaoFechar, &QPushButton::clicked, this, &QDialog::reject);
    bar->addStretch();
    bar->addWidget(BotaoFechar);
    layout->addLayout(bar);
}

// Newest release first, each with added and corrected items indented under it. The closing box
// table uses spaces and fixed column widths, so editing a cell needs the same character count to
// keep the borders straight.
QString TFormSIS_FERR_Histor::historyText()
{
    return QStringLiteral(
        "VERSÃO 1.2.2\n"
        "  Inclusões\n"
        "  - Importação de notas fiscais eletrônicas (NF-e) a partir do arquivo XML.\n"
        "  - Atualização do programa a partir de um endereço da própria organização.\n"
        "  Correções\n"
        "  - Um registro excluído deixa de ser oferecido nas telas de inclusão e nos\n"
        "    filtros dos relatórios.\n"
        "  - A configuração do sistema não é mais gravada com valores padrão quando não\n"
        "    pôde ser lida do servidor.\n"
        "  - O nome do usuário na alteração aceita no máximo 20 caracteres.\n"
        "\n"
        "VERSÃO 1.2.1\n"
        "  Inclusões\n"
        "  - Exportação dos relatórios para planilha (.xlsx).\n"
        "  - Foto do material reduzida automaticamente para 200 pixels de largura.\n"
        "  Correções\n"
        "  - Conversão de requisição em saída mantém o usuário da requisição.\n"
        "  - Período dos relatórios limitado a 369 dias.\n"
        "\n"
        "VERSÃO 1.2\n"
        "  Inclusões\n"
        "  - Empréstimos de materiais a funcionários e devolução dos itens emprestados.\n"
        "  - Gráficos mensais de entradas, saídas, perdas e custo das compras.\n"
        "  - Etiquetas com código de barras.\n"
        "  Correções\n"
        "  - Saldo do material recalculado na alteração de uma saída.\n"
        "\n"
        "VERSÃO 1.1\n"
        "  Inclusões\n"
        "  - Pedidos de compra e conversão do pedido em entrada.\n"
        "  - Requisições e conversão da requisição em saída.\n"
        "  - Permissões de acesso por usuário.\n"
        "  Correções\n"
        "  - Número do documento exibido com seis dígitos.\n"
        "\n"
        "VERSÃO 1.0\n"
        "  - Cadastros de grupos, materiais, centros de custo, fornecedores, usuários e\n"
        "    funcionários.\n"
        "  - Entradas, saídas e perdas de materiais.\n"
        "  - Relatórios de movimentação, ficha do material, inventário e custo do estoque.\n"
        "\n"
        "+--------+-------------+---------+--------+-------------+-------------+\n"
        "| Versão | Concluída   | Rotinas | Linhas | Cliente     | Servidor    |\n"
        "+--------+-------------+---------+--------+-------------+-------------+\n"
        "| 1.2.2  | 03/03/2024  |   212   |  61.480|   9,8 MB    |   3,1 MB    |\n"
        "| 1.2.1  | 18/11/2023  |   204   |  58.915|   9,5 MB    |   3,0 MB    |\n"
        "| 1.2    | 02/07/2023  |   196   |  55.302|   9,2 MB    |   2,9 MB    |\n"
        "| 1.1    | 21/01/2023  |   158   |  43.877|   8,1 MB    |   2,6 MB    |\n"
        "| 1.0    | 14/08/2022  |   117   |  31.240|   7,0 MB    |   2,2 MB    |\n"
        "+--------+-------------+---------+--------+-------------+-------------+\n");
}

/*
 * Builds and drives the material fields and photo area shared by the insert and edit screens.
 * build creates the widgets bound to the data source, and the instance members use the pointers it
 * fills, so build must run first. connectButtons then routes each button through an error guard.
 * MaterialPhoto keeps the decoded picture and rescales it on each resize, while loadPhoto runs the
 * replaceable file chooser and hands the file to CarregaFoto for the photo table.
 */
#include "client/registers/materialfields.h"

#include "client/data/formats.h"
#include "client/data/tdm.h"
#include "client/data/tdm2.h"
#include "client/registers/functab_fotos1.h"
#include "client/widgets/guardedstep.h"
#include "client/widgets/styles.h"

#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QStyle>

MaterialPhoto::MaterialPhoto(const QString &name, QWidget *parent) : QLabel(parent)
{
    setObjectName(name);
    setAlignment(Qt::AlignCenter);
    setMinimumSize(150, 150);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

bool MaterialPhoto::display(const QByteArray &jpeg)
{
    // The old picture is dropped first, so bytes that fail to load leave the panel empty and make
    // display return false.
    m_photo = QPixmap();
    if (!jpeg.isEmpty())
        m_photo.loadFromData(jpeg, "JPG");
    fit();
    return !m_photo.isNull();
}

void MaterialPhoto::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    // Each resize rescales from the kept original, so repeated resizes lose no detail.
    fit();
}

void MaterialPhoto::fit()
{
    if (m_photo.isNull()) {
        clear();
        return;
    }
    // Scaled down to fit, never up.
    const QSize alvo = m_photo.size().boundedTo(size());
    // Example: a 200 × 150 photo in a 180 × 200 label is bounded to 180 × 150, and keeping the
    // aspect ratio gives 180 × 135.
    setPixmap(m_photo.scaled(alvo, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

namespace {
MaterialFields::PhotoChooser &escolhedor()
{
    // A function-local static shared by every screen; while it is empty, choosePhoto opens the
    // file dialog.
    static MaterialFields::PhotoChooser f;
    return f;
}
} // namespace

void MaterialFields::setPhotoChooser(PhotoChooser f)
{
    escolhedor() = std::move(f);
}

QString MaterialFields::choosePhoto(QWidget *parent)
{
    if (escolhedor())
        return escolhedor()(parent);
    return QFileDialog::getOpenFileName(parent, QString(), QDir::homePath(),
                                        QStringLiteral("JPEG Image File (*.jpg)"));
}

void MaterialFields::build(QWidget *parent, QVBoxLayout *layout, TDataSource *source,
                           const QString &nomeFoto)
{
    // Kept for addRow, which creates its captions after build has returned.
    parentWidget = parent;
    auto *linha = new QHBoxLayout;
    layout->addLayout(linha);
    grid = new QGridLayout;
    linha->addLayout(grid, 1);

    // A caption above its field.
    auto coloca = [&](const QString &caption, QWidget *campo, int row, int col, int span = 1) {
        // The caption's buddy is its field, so the caption's mnemonic moves focus there; the field
        // sits one row below its caption.
        auto *l = new QLabel(caption, parent);
        l->setBuddy(campo);
        grid->addWidget(l, row, col);
        grid->addWidget(campo, row + 1, col, 1, span);
    };
    // These lambdas capture parent, source and grid by reference and are only called inside build,
    // while those are alive.
    auto edit = [&](const char *name, const char *field, int size, CharCase c) {
        auto *e = new DBEdit(QLatin1String(name), parent);
        e->setCharCase(c);
        e->bind(source, QLatin1String(field), size);
        return e;
    };
    auto numero = [&](const char *name, const char *field) {
        auto *e = new DBNumberEdit(QLatin1String(name), parent);
        e->bind(source, QLatin1String(field));
        return e;
    };

    frLookupGrupo = new DBLookupComboBox(QStringLiteral("frLookupGrupo"), parent);
    frLookupGrupo->bind(source, QStringLiteral("T04_NumGrupo"));
    BotaoRefreshGrupo = new QToolButton(parent);
    BotaoRefreshGrupo->setObjectName(QStringLiteral("BotaoRefreshGrupo"));
    BotaoRefreshGrupo->setToolTip(QStringLiteral("Reler lista de grupos"));
    BotaoRefreshGrupo->setIcon(parent->style()->standardIcon(QStyle::SP_BrowserReload));
    BotaoRefreshGrupo->setFocusPolicy(Qt::NoFocus);
    // The combo and its refresh button share one three-column cell through this container, whose
    // margins are zero so it lines up with the other fields.
    auto *grupo = new QWidget(parent);
    auto *linhaGrupo = new QHBoxLayout(grupo);
    linhaGrupo->setContentsMargins(0, 0, 0, 0);
    linhaGrupo->addWidget(frLookupGrupo, 1);
    linhaGrupo->addWidget(BotaoRefreshGrupo);
    coloca(QStringLiteral("Grupo"), grupo, 0, 0, 3);

    frEstqMinimo = numero("frEstqMinimo", "T04_EstqMinimo");
    frEstqIdeal = numero("frEstqIdeal", "T04_EstqIdeal");
    frPeso = numero("frPeso", "T04_Peso");
    coloca(QStringLiteral("Estoque Mínimo"), frEstqMinimo, 2, 0);
    coloca(QStringLiteral("Estoque Ideal"), frEstqIdeal, 2, 1);
    coloca(QStringLiteral("Peso"), frPeso, 2, 2);

    frUnidade = edit("frUnidade", "T04_Unidade", 5, CharCase::Normal);
    frCodBarras = edit("frCodBarras", "T04_CodBarra", 20, CharCase::Normal);
    frNCM = edit("frNCM", "T04_NCM", 20, CharCase::Upper);
    frNCM->setToolTip(QStringLiteral("Nomenclatura Comum Mercosul"));
    coloca(QStringLiteral("Unidade"), frUnidade, 4, 0);
    coloca(QStringLiteral("Código de Barras"), frCodBarras, 4, 1);
    coloca(QStringLiteral("NCM"), frNCM, 4, 2);

    frLocal = edit("frLocal", "T04_Local", 20, CharCase::Normal);
    coloca(QStringLiteral("Local de Armazenamento"), frLocal, 6, 0, 2);

    auto *notas = new QGroupBox(QStringLiteral(" Observações "), parent);
    notas->setObjectName(QStringLiteral("GroupBoxObs"));
    auto *n = new QVBoxLayout(notas);
    frObs1 = edit("frObs1", "T04_Obs1", 60, CharCase::Normal);
    frObs2 = edit("frObs2", "T04_Obs2", 60, CharCase::Normal);
    n->addWidget(frObs1);
    n->addWidget(frObs2);
    grid->addWidget(notas, 8, 0, 1, 3);

    // The photo area, right of the fields.
    auto *area = new QVBoxLayout;
    linha->addLayout(area);
    auto *botoes = new QHBoxLayout;
    BotaoLocalizaFoto = new QPushButton(QStringLiteral("Selecionar Foto (formato Jpg)"), parent);
    BotaoLocalizaFoto->setObjectName(QStringLiteral("BotaoLocalizaFoto"));
    BotaoExcluiItem = new QToolButton(parent);
    BotaoExcluiItem->setObjectName(QStringLiteral("BotaoExcluiItem"));
    BotaoExcluiItem->setToolTip(QStringLiteral("exclui foto"));
    BotaoExcluiItem->setIcon(parent->style()->standardIcon(QStyle::SP_TrashIcon));
    botoes->addWidget(BotaoLocalizaFoto, 1);
    botoes->addWidget(BotaoExcluiItem);
    area->addLayout(botoes);
    auto *nota = new QLabel(QStringLiteral("* A resolução utilizada é de 200x200"), parent);
    area->addWidget(nota);
    PanelFoto = new QGroupBox(QStringLiteral("Foto"), parent);
    PanelFoto->setObjectName(QStringLiteral("PanelFoto"));
    kstyles::setArea(PanelFoto, kstyles::Area::PhotoPanel); // light yellow
    PanelFoto->setFixedSize(220, 240);
    auto *p = new QVBoxLayout(PanelFoto);
    photo = new MaterialPhoto(nomeFoto, PanelFoto);
    p->addWidget(photo);
    area->addWidget(PanelFoto);
    area->addStretch(1);
}

void MaterialFields::connectButtons(QWidget *tela, const std::function<void()> &refreshGrupo,
                                    const std::function<void()> &excluiFoto,
                                    const std::function<void()> &localizaFoto)
{
    // No error may leave a button's handler: it is shown over the screen.
    auto guarded = [tela](std::function<void()> passo) {
        // The step is captured by value, so it outlives connectButtons' arguments. kguard::runStep
        // gets it together with a callback that shows the text as an error box over tela.
        return [tela, passo] {
            kguard::runStep(passo, [tela](const QString &texto) {
                DM->MyMessage(texto, QStringLiteral("OK"), TMsgDlgType::mtError, tela);
            });
        };
    };
    // tela is the connection's context object, so the connections end when the screen is
    // destroyed.
    QObject::connect(BotaoRefreshGrupo, &QToolButton::clicked, tela, guarded(refreshGrupo));
    QObject::connect(BotaoExcluiItem, &QToolButton::clicked, tela, guarded(excluiFoto));
    QObject::connect(BotaoLocalizaFoto, &QPushButton::clicked, tela, guarded(localizaFoto));
}

void MaterialFields::applyDecimalPlaces()
{
    // Without DM the mask uses 0 decimal places; the weight field keeps the format it was built
    // with.
    const QString qtd = formats::displayMask(DM ? DM->vCasasDecQtd : 0);
    frEstqMinimo->setDisplayFormat(qtd);
    frEstqIdeal->setDisplayFormat(qtd);
}

void MaterialFields::focusError(int etapa, QWidget *nome) const
{
    // The step numbers follow FuncTAB_MATERI::vEtapa; step 4, the last cost, has no field here and
    // leaves the focus where it is.
    switch (etapa) {
    case 1:
        nome->setFocus();
        break;
    case 2:
        frLookupGrupo->setFocus();
        break;
    case 3:
        frEstqIdeal->setFocus();
        break;
    default:
        break;
    }
}

void MaterialFields::addRow(const QString &caption, QWidget *campo)
{
    // rowCount puts the new row under every existing one. Unlike build's captions, the caption and
    // field share this row, in columns 0 and 1.
    const int row = grid->rowCount();
    auto *l = new QLabel(caption, parentWidget);
    l->setBuddy(campo);
    grid->addWidget(l, row, 0);
    grid->addWidget(campo, row, 1);
}

MemTable *MaterialFields::createPhotoTable(QObject *parent)
{
    auto *t = new MemTable(QStringLiteral("MemFoto"), parent);
    t->AddField(QStringLiteral("T05_NumMaterial"), FieldType::Integer);
    t->AddField(QStringLiteral("T05_Foto1"), FieldType::Blob);
    // The columns are declared before Open, so the table comes back open with no rows.
    t->Open();
    return t;
}

void MaterialFields::reloadGroups()
{
    // Without DM2 nothing is reloaded.
    if (DM2)
        DM2->RefreshGrupo();
}

QByteArray MaterialFields::loadPhoto(MemTable *fotos, QWidget *parent)
{
    const QString arquivo = choosePhoto(parent);
    // A cancelled dialog returns empty without touching fotos; otherwise errors from CarregaFoto
    // pass on to the caller.
    if (arquivo.trimmed().isEmpty())
        return {};
    return FuncTAB_FOTOS1::CarregaFoto(fotos, QStringLiteral("T05_Foto1"), arquivo);
}

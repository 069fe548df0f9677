#pragma once
// The material fields below the name and the photo area, shared by the material insert and
// edit screens: group look-up with its refresh button, stock quantities, unit, bar code, NCM,
// storage place, notes, and the picture with its select and remove buttons.
#include "client/templates/dblookupcombo.h"
#include "client/templates/dbnumberedit.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>

// The yellow "Foto" panel: a JPEG shown centred and scaled down in proportion.
class MaterialPhoto : public QLabel {
    Q_OBJECT
public:
    explicit MaterialPhoto(const QString &name, QWidget *parent = nullptr);
    // An empty array clears the picture; true when the bytes were shown.
    bool display(const QByteArray &jpeg);
    void clearPhoto() { display({}); }
    bool hasPhoto() const { return !m_photo.isNull(); }
    QSize photoSize() const { return m_photo.size(); }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void fit();
    QPixmap m_photo;
};

struct MaterialFields {
    DBLookupComboBox *frLookupGrupo;
    QToolButton *BotaoRefreshGrupo;
    DBNumberEdit *frEstqMinimo;
    DBNumberEdit *frEstqIdeal;
    DBNumberEdit *frPeso;
    DBEdit *frUnidade;
    DBEdit *frCodBarras;
    DBEdit *frNCM;
    DBEdit *frLocal;
    DBEdit *frObs1;
    DBEdit *frObs2;
    QPushButton *BotaoLocalizaFoto;
    QToolButton *BotaoExcluiItem;
    QWidget *PanelFoto;
    MaterialPhoto *photo; // Image1 on the insert screen, Foto on the edit screen
    // The edit screen's grid, for its read-only rows.
    class QGridLayout *grid = nullptr;
    QWidget *parentWidget = nullptr;

    // Builds the fields into `layout`, bound to `source`; the picture control takes `nomeFoto`.
    void build(QWidget *parent, QVBoxLayout *layout, TDataSource *source, const QString &nomeFoto);
    // The photo and group buttons run the screen's handlers, errors shown over `tela`.
    void connectButtons(QWidget *tela, const std::function<void()> &refreshGrupo,
                        const std::function<void()> &excluiFoto,
                        const std::function<void()> &localizaFoto);
    // The masks of the quantities from the configured decimals (the weight keeps three).
    void applyDecimalPlaces();
    // Focuses the field of a failed validation step (1 name, 2 group, 3 ideal stock); any
    // other step leaves the focus where it is.
    void focusError(int etapa, QWidget *nome) const;
    // An extra read-only row of the edit screen, under the fields.
    void addRow(const QString &caption, QWidget *campo);

    // The photo table of both screens (T05_NumMaterial, T05_Foto1), open and empty.
    static MemTable *createPhotoTable(QObject *parent);
    // Reloads both cached group lists (the combo follows).
    static void reloadGroups();
    // The open dialog, then the picked file reduced into `fotos`: the stored JPEG, or empty
    // when nothing was picked. Raises KelvadroError with the photo message.
    static QByteArray loadPhoto(MemTable *fotos, QWidget *parent);

    // The picture-file open dialog: the chosen file, "" when cancelled. Tests replace it.
    using PhotoChooser = std::function<QString(QWidget *parent)>;
    static void setPhotoChooser(PhotoChooser f);
    static QString choosePhoto(QWidget *parent);
};

#pragma once
// The material entry strip of the document and report screens: the user types a material
// number or bar code, or presses F3 for the material look-up. Leaving the code edit fetches
// the material and fills its name and location; the host then reads frNumMaterial, vSaldo,
// vValor and vEstqMinino.
#include <QFrame>
#include <functional>

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QSpinBox;

class TFrame_Material : public QFrame {
    Q_OBJECT
public:
    explicit TFrame_Material(QWidget *parent = nullptr,
                             const QString &name = QStringLiteral("Frame_Material1"));
    ~TFrame_Material() override;

    // Filled by the exit of frCodBarras (zeros after an empty or zero code).
    double vSaldo = 0;      // stock balance
    double vValor = 0;      // average cost or last cost, as the configuration asks
    double vEstqMinino = 0; // minimum stock

    QGroupBox *GroupBox6;
    QLineEdit *frCodBarras;
    QLabel *Label8;
    QLineEdit *frLocal;
    QLineEdit *frMaterial;
    QSpinBox *frNumMaterial;

    // The host's own exit handler: when set, leaving frCodBarras runs it instead of
    // frCodBarrasExit (the host runs frCodBarrasExit first inside it).
    std::function<void()> frCodBarrasOnExit;

    // True when the material shown was fetched for the code on screen as it stands. A code
    // typed, edited or picked in the look-up and not left since was not fetched: the number,
    // name and values still belong to an earlier code, or to none.
    bool hasFetchedCode() const;
    // Empties the strip: code, name, location, number and values.
    void clear();

public slots:
    // The button of frCodBarras (or F3): the material look-up; a pick fills the code, name and
    // location only.
    virtual void frCodBarrasButtonClick();
    // Leaving the code edit: the fetch of the material. Errors of the query itself are raised
    // to the caller.
    virtual void frCodBarrasExit();

private:
    void clearFetched();
    void leaveCode();

    QAction *m_button = nullptr;
    bool m_leaving = false;
    QString m_fetchedCode; // the code text the material shown was fetched for
};

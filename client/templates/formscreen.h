#pragma once
// The layout shared by the insert and edit templates: a panel with the name edit and room for
// the descendant's fields, and a bottom strip with the save button.
#include "client/templates/datasource.h"
#include "client/templates/dbcontrols.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>

class FormScreen : public QWidget {
    Q_OBJECT
public:
    QFrame *Panel1;
    QLabel *LabelNome;
    DBEdit *frNome;
    // Where descendants add their controls, below the name.
    QVBoxLayout *Campos;
    QFrame *Panel11;
    QPushButton *BotaoOK;

public slots:
    // No handler in the template.
    virtual void BotaoOKClick() {}

protected:
    FormScreen(const QString &name, const QSize &designSize, QWidget *parent);
    // Shows an error that reached the button's binding.
    void runGuarded(const std::function<void()> &step);
    void keyPressEvent(QKeyEvent *event) override;
};

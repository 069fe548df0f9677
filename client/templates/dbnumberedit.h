#pragma once
// A number edit bound to a numeric column (the calculator edits of the forms): it shows the
// value through a display mask with thousands points, takes digits and one decimal comma, and
// checks the range when it is left; a value out of range is refused and the old one comes back.
#include "client/templates/dbcontrols.h"

#include <QLineEdit>

class DBNumberEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DBNumberEdit(const QString &name, QWidget *parent = nullptr);
    void bind(TDataSource *source, const QString &field);
    // ",0.###", ",0.00"...: the mask of formats::formatFloat.
    void setDisplayFormat(const QString &mask);
    QString displayFormat() const { return m_mask; }
    void setRange(double minimo, double maximo);
    DataLink *link() const { return m_link; }

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    void refresh();
    void write(const QString &text);
    void validateInput();

    DataLink *m_link;
    QString m_mask = QStringLiteral(",0.###");
    double m_min = 0;
    double m_max = 999999999;
};

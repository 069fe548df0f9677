#pragma once
// The calculator edit of the document screens: a number typed with the decimal comma, shown
// through a display mask when the user leaves it; at most 12 characters and 999999999.
#include <QLineEdit>

class TCalcEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TCalcEdit(const QString &name, QWidget *parent = nullptr);

    static constexpr double MaxValue = 999999999;

    // The mask of the shown value (",0.00") and how many decimals a value keeps.
    void setMask(const QString &mask, int decimals);
    int decimalPlaces() const { return m_decimals; }
    // The value typed or set; 0 for an empty or unreadable text.
    double value() const;
    void setValue(double v);

private:
    void reformat();
    QString m_mask;
    int m_decimals = 2;
};

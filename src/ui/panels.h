#pragma once

#include <QFrame>

class QLineEdit;
class QPushButton;
class QLabel;

namespace lumivex::ui {

// fraOpenNew: "Open New Session" asks for the number of segments.
class OpenNewPanel : public QFrame {
    Q_OBJECT
  public:
    explicit OpenNewPanel(QWidget* parent = nullptr);
    void open();  // preset "2", focused
    QLineEdit* numberBox() const { return number_; }
    QPushButton* okay() const { return okay_; }
    QPushButton* cancel() const { return cancel_; }

  signals:
    void accepted(const QString& typed);

  private:
    QLineEdit* number_;
    QPushButton* okay_;
    QPushButton* cancel_;
};

// fraSelctSegs: "Select Segment Boundaries" with a start and a finish box.
class BoundariesPanel : public QFrame {
    Q_OBJECT
  public:
    explicit BoundariesPanel(QWidget* parent = nullptr);
    void open(int start, int finish);
    QLineEdit* startBox() const { return start_; }
    QLineEdit* finishBox() const { return finish_; }
    QPushButton* okay() const { return okay_; }

  signals:
    void accepted(const QString& start, const QString& finish);

  private:
    QLineEdit* start_;
    QLineEdit* finish_;
    QPushButton* okay_;
    QPushButton* cancel_;
};

}  // namespace lumivex::ui

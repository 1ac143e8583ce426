#pragma once

#include <QObject>

#include "core/generate_command.h"
#include "core/memory_gauge.h"
#include "core/random_source.h"
#include "ui/toolkit/button.h"
#include "ui/toolkit/check_box.h"
#include "ui/toolkit/edit.h"
#include "ui/toolkit/form.h"
#include "ui/toolkit/group_box.h"
#include "ui/toolkit/long_edit.h"

namespace k3yz {

// The program's one window: eight character-set boxes in a frame, three input fields, the
// generate button and three output fields, each field in a captioned frame of its own.
class TForm1 : public TForm {
 public:
  TForm1();

  TGroupBox* GroupBox1;
  TCheckBox* CheckBox1;
  TCheckBox* CheckBox2;
  TCheckBox* CheckBox3;
  TCheckBox* CheckBox4;
  TCheckBox* CheckBox5;
  TCheckBox* CheckBox6;
  TCheckBox* CheckBox7;
  TCheckBox* CheckBox8;
  TGroupBox* GroupBox2;
  TEdit* Edit1;
  TButton* Button1;
  TGroupBox* GroupBox3;
  TEdit* Edit3;
  TGroupBox* GroupBox4;
  TEdit* Edit4;
  TGroupBox* GroupBox5;
  TLongEdit* Edit2;
  TGroupBox* GroupBox6;
  TEdit* Edit5;
  TGroupBox* GroupBox7;
  TEdit* Edit6;

  void Button1Click(QObject* Sender);
  void FormCreate(QObject* Sender);
  void CheckBox1Click(QObject* Sender);
  void CheckBox2Click(QObject* Sender);
  void CheckBox3Click(QObject* Sender);
  void CheckBox4Click(QObject* Sender);
  void CheckBox5Click(QObject* Sender);
  void CheckBox6Click(QObject* Sender);
  void CheckBox7Click(QObject* Sender);
  void CheckBox8Click(QObject* Sender);
};

// The one window, set as soon as it exists; owned by the application.
extern TForm1* Form1;

// The program's working values, for the whole run.
extern WorkingValues Values;

// The source the generate command draws from: `source` (which must outlive its use), or the
// system's cryptographically secure source again after nullptr.
void SetRandomSource(RandomSource* source);

// What the generate command measures a long password against: `gauge` (which must outlive its
// use), or the system's memory again after nullptr.
void SetMemoryGauge(MemoryGauge* gauge);

}  // namespace k3yz

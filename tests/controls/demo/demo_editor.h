// The "Parameter editor" panel of the controls demo: a subgroup shown as
// the device page's parameter editor shows it, with the composite control
// of each union of the product's union file in place of its items' rows.
#pragma once

class QWidget;
struct DemoContext;

QWidget *buildParameterEditor(const DemoContext &context, QWidget *parent);

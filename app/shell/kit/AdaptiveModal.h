#pragma once
// A piece of content as a dialog on desktop systems and large screens, as a bottom sheet on small
// touch screens.
#include "ui/Navigator.h"

#include <QCoroTask>
#include <QVariant>

namespace kestrova {

// {} when the user closes it with the close button or by tapping outside.
QCoro::Task<QVariant> showAdaptiveModal(ui::Builder builder, QWidget* context, bool isScrollControlled = false,
                                        bool showDragHandle = true);

// Whether the modal shows as a dialog: on desktop systems always, elsewhere when the screen's
// shortest side is at least 600.
bool adaptiveModalIsDialog(const QWidget* context);

} // namespace kestrova

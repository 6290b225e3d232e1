#pragma once

#include <QIcon>

namespace mq::report {

// The pictures of the statistics window's buttons, painted in code at the screen's scale.
enum class StatsPicture { MoreDetails, LessDetails, Bold, Copy, Print };
QIcon statsPicture(StatsPicture picture);

} // namespace mq::report

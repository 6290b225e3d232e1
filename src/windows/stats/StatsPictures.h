#pragma once

#include <QIcon>

namespace mq::report {

// The pictures of the statistics window's buttons, painted in code.
enum class StatsPicture { MoreDetails, LessDetails, Bold, Copy, Print };
QIcon statsPicture(StatsPicture picture);

} // namespace mq::report

#pragma once

#include <string>

// A random (version 4) UUID in its usual text form, lower case: names one examination in every
// file made from it, so that records can be told apart and joined after they are copied around.
std::string NewExaminationId();

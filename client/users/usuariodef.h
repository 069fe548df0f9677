#pragma once
// The users register described for the shared register screens.
#include "client/registers/registrodef.h"

namespace kregistros {
const RegistroDef &usuarios();
} // namespace kregistros

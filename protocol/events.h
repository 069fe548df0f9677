/*
 * Names the event groups and events that client and server exchange. It also declares a table of
 * event definitions, each listing its parameters in definition order with a type and a direction.
 * allEvents gives the whole table, and findEvent looks up one entry by group and name.
 */
#pragma once
// Event groups, events and their parameters, as both sides name them.
#include <string_view>
#include <vector>

namespace proto {

// Each name is a view of a string literal, so it stays valid for the whole program and can be kept
// in a ParamDef or EventDef without a copy.
inline constexpr std::string_view GroupUsuarios = "TDM.DWServerEventsT01_USUARI";
inline constexpr std::string_view GroupGeral = "TDM.DWServerEventsTAB_GERAL";
inline constexpr std::string_view GroupFerramentas = "TDM.DWServerEventsFerramentas";

inline constexpr std::string_view EvValidaUsuario = "ValidaUsuario";
inline constexpr std::string_view EvNovaSenha = "NovaSenha";
inline constexpr std::string_view EvConsulta = "Consulta";
inline constexpr std::string_view EvGrava = "Grava";
inline constexpr std::string_view EvExclui = "Exclui";
inline constexpr std::string_view EvAtualizaServidor = "AtualizaServidor";
inline constexpr std::string_view EvAtualizaDatabase = "AtualizaDatabase";

enum class ParamType { String, Integer, Boolean, Date };
enum class Direction { In, Out };

struct ParamDef {
    std::string_view name;
    ParamType type;
    Direction dir;
};

struct EventDef {
    std::string_view group;
    std::string_view name;
    std::vector<ParamDef> params; // in definition order
    const ParamDef *param(std::string_view name) const;
};

const std::vector<EventDef> &allEvents();
const EventDef *findEvent(std::string_view group, std::string_view name);

} // namespace proto

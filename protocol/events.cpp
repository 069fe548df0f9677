/*
 * A fixed table of the protocol's events, each pairing a group and an event name with its
 * parameters, their types and their directions. Lookups scan this table in order.
 */
#include "protocol/events.h"
#include "protocol/jsontext.h"

namespace proto {

namespace {

// Short aliases that keep the table rows below compact.
constexpr auto S = ParamType::String;
constexpr auto I = ParamType::Integer;
constexpr auto B = ParamType::Boolean;
constexpr auto D = ParamType::Date;
constexpr auto In = Direction::In;
constexpr auto Out = Direction::Out;

} // namespace

// An exact match is tried first, so it wins over a name that differs only in letter case. When
// neither pass finds the name, the result is nullptr.
const ParamDef *EventDef::param(std::string_view name) const
{
    for (const auto &p : params)
        if (p.name == name)
            return &p;
    // Parameter names are matched without regard to letter case, as the event lists do.
    for (const auto &p : params)
        if (json::equalsNoCase(p.name, name))
            return &p;
    return nullptr;
}

const std::vector<EventDef> &allEvents()
{
    // Built once on the first call. Pointers returned by param and findEvent into this table stay
    // valid for the rest of the program.
    static const std::vector<EventDef> events = {
        {GroupUsuarios,
         EvValidaUsuario,
         {{"Usuario", S, In}, {"Senha", S, In}, {"Resposta", S, Out}}},
        {GroupUsuarios,
         EvNovaSenha,
         {{"NumUsuario", S, In}, {"Senha1", S, In}, {"Senha2", S, In}, {"Resposta", S, Out}}},
        {GroupGeral,
         EvConsulta,
         {{"Flag", I, In},
          {"Filtro", S, In},
          {"Tabela", S, Out},
          {"Desativados", B, In},
          {"Data1", D, In},
          {"Data2", D, In},
          {"Rotina", S, In},
          {"Usuario", S, In},
          {"Resposta", S, Out}}},
        {GroupGeral,
         EvGrava,
         {{"Flag", I, In},
          {"Tabela", S, In},
          {"Resposta", S, Out},
          {"Tabela2", S, In},
          {"Usuario", S, In},
          {"Rotina", S, In}}},
        {GroupGeral,
         EvExclui,
         {{"Flag", I, In},
          {"Numero", I, In},
          {"NumUsuario", I, In},
          {"Resposta", S, Out},
          {"Usuario", S, In},
          {"Rotina", S, In},
          {"Numero2", S, In}}},
        {GroupFerramentas, EvAtualizaServidor, {{"Resposta", S, Out}}},
        {GroupFerramentas, EvAtualizaDatabase, {{"Resposta", S, Out}}},
    };
    return events;
}

// Group and name must match exactly, including letter case, unlike parameter names in
// EventDef::param. The result is nullptr when no event matches.
const EventDef *findEvent(std::string_view group, std::string_view name)
{
    for (const auto &ev : allEvents())
        if (ev.group == group && ev.name == name)
            return &ev;
    return nullptr;
}

} // namespace proto

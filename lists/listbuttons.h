#pragma once
// The buttons every register's list window has at the same places along its bottom: "&Фильтр",
// "&Добавить", "&Изменить", "&Удалить", the hidden "&Панель" (only its place differs), the hidden and
// disabled "&Выбрать" and "&Закрыть".
#include <vector>

#include "lists/listdescription.h"

namespace dorv {

inline std::vector<ListControl> standardListButtons(UnitRect panel) {
    using Ro = ListRole;
    const Resize corner = Resize::StayBottomRight;
    return {
        {Ro::Filter, "filter", "&Фильтр", {180, 231, 49, 14}, corner},
        {Ro::Insert, "insert", "&Добавить", {231, 231, 49, 14}, corner},
        {Ro::Change, "change", "&Изменить", {282, 231, 49, 14}, corner},
        {Ro::Delete, "delete", "&Удалить", {333, 231, 49, 14}, corner},
        {Ro::Panel, "panel", "&Панель", panel, Resize::KeepPlace, -1, false},
        {Ro::Select, "select", "&Выбрать", {288, 251, 48, 14}, corner, -1, false, false},
        {Ro::Close, "close", "&Закрыть", {338, 251, 48, 14}, corner},
    };
}

} // namespace dorv

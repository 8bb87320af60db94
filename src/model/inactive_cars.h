#pragma once
// While "Hide Inactive" is checked, cars that have stopped crossing timing lines are marked inactive.
namespace tarvik {

// Every "Active" car that has not crossed a line for longer than its lap times suggest becomes
// "(Active)", and its running stint is closed at its last crossing.
void HideInactiveCars();

}  // namespace tarvik

#pragma once
// Where the library's file layers report a failed write: the analytics facade.
void InstallShareSeams();
void UninstallShareSeams();

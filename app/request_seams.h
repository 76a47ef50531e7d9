#pragma once
// Where the request utilities report a failed byte fetch: the analytics facade.
void InstallRequestSeams();
void UninstallRequestSeams();

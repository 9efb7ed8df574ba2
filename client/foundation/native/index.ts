// On-demand loaders of the native bridge: each module is its own chunk, so a
// page that never asks loads none of them. Outside the window shell the core
// answers isInsideShell() === false and every call fails with
// bridgeMessages.outsideShell.
export type * as NativeCore from './core';
export type * as UpdateService from './update';
export type * as ProcessService from './process';
export type * as VersionService from './version';

export const loadNativeCore = () => import('./core');
export const loadUpdateService = () => import('./update');
export const loadProcessService = () => import('./process');
export const loadVersionService = () => import('./version');

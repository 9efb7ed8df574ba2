// Public entry of the operations feature.
export * from './contract';

// The update screens, loaded on demand through the feature's entry.
export { UpdateScreen, type UpdateScreenController, type UpdateScreenProps } from './update-screen';

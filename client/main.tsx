import '../assets/style.css';
import { startHallwerk } from './foundation/composition';

startHallwerk();

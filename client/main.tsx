import '../assets/style.css';
import { createRoot } from 'react-dom/client';

const root = document.getElementById('root');
if (root === null) throw new Error('Root-Element fehlt');
createRoot(root).render(<p>Hallwerk</p>);
